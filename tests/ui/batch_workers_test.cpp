// SPDX-License-Identifier: MIT
// The window's batch on several workers: the rows convert with the files,
// counts, problems and progress of one worker, in the same order, the rows
// that meet included and a source replaced while the batch runs; a batch
// that is stopped finishes the rows it began and leaves no temporary.
#include "TestDrawings.h"

#include "core/ImageFixtures.h"

#include "support/DrawingBuilder.h"
#include "support/FolderSnapshot.h"
#include "support/SampleDrawings.h"
#include "support/SampleEntities.h"
#include "support/TempDir.h"
#include "ui/BatchConversion.h"
#include "ui/BatchProblems.h"
#include "ui/BatchRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

// A file replaced by a new one under its name, as an editor saves.
void SaveAsNewFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
    const fs::path fresh = file.string() + ".new";
    WriteFile(fresh, bytes);
    fs::rename(fresh, file);
}

// What a batch showed and left.
struct BatchSeen {
    ui::BatchCounts counts;
    std::vector<std::string> problems; // name, reason and detail of each
    // Rows started and rows done, each in its order: with several workers
    // more rows start before the first is done.
    std::vector<std::string> started;
    std::vector<size_t> done;
    FolderSnapshot files;
};

void ExpectSameBatch(const BatchSeen& seen, const BatchSeen& expected) {
    EXPECT_EQ(seen.counts, expected.counts);
    EXPECT_EQ(seen.problems, expected.problems);
    EXPECT_EQ(seen.started, expected.started);
    EXPECT_EQ(seen.done, expected.done);
    EXPECT_EQ(seen.files, expected.files);
}

class BatchWorkers : public ::testing::Test {
protected:
    void SetUp() override {
        source = dir.makeFolder("src");
        destination = dir.makeFolder("dst");
    }

    // Writes the rows' files afresh and converts them on `workers`.
    BatchSeen run(unsigned workers) {
        fs::remove_all(source);
        fs::remove_all(destination);
        fs::create_directories(source);
        fs::create_directories(destination);
        std::vector<ui::BatchRow> rows = makeRows();
        Settings settings;
        JwwDocument jww;
        JwsDocument jws;
        ConversionJob job{settings, jww, nullptr, nullptr, jws, nullptr};
        BatchSeen seen;
        std::vector<ui::BatchProblem> problems;
        ui::BatchHooks hooks;
        hooks.workers = workers;
        // Called from the workers: each in its order, the two apart.
        hooks.rowStarted = [&](size_t row, const std::string& name) {
            seen.started.push_back(std::to_string(row) + " " + name);
        };
        hooks.rowDone = [&](size_t done) {
            seen.done.push_back(done);
            if (afterRow)
                afterRow(done);
        };
        seen.counts = ui::ConvertRows(rows, source.string() + "/", destination.string() + "/", job,
                                      &problems, hooks);
        for (const ui::BatchProblem& problem : problems)
            seen.problems.push_back(problem.fileName + "|" + problem.reason + "|" + problem.detail);
        seen.files = SnapshotOf(dir.path());
        return seen;
    }

    TempDir dir;
    fs::path source, destination;
    std::function<std::vector<ui::BatchRow>()> makeRows;
    std::function<void(size_t done)> afterRow; // on the batch's thread, in order
};

TEST_F(BatchWorkers, ThreeWorkersGiveWhatOneGives) {
    makeRows = [this] {
        std::vector<ui::BatchRow> rows;
        auto add = [&](const std::string& name, const std::vector<uint8_t>& bytes,
                       const std::string& version = "7.00") {
            WriteFile(source / name, bytes);
            rows.push_back({name, version});
        };
        for (int i = 0; i < 6; ++i)
            add("d" + std::to_string(i) + ".jww", DrawingOfLines(i + 1));
        add("img_a.jww", DrawingWithPhoto(MakeBmp(4, 4), 2));
        add("img_b.jww", DrawingWithPhoto(MakeBmp(8, 8), 3));
        add("img_c.jww", DrawingWithPhoto(MakeBmp(4, 4), 4));
        std::vector<uint8_t> cut = DrawingOfLines(30);
        cut.resize(cut.size() - 25);
        add("cut.jww", cut);
        add("figure.jws", FigureBytes(700));
        add("legacy.jwc", {1, 2, 3}, "---");
        add("text.jww", {'n', 'o'});
        rows.push_back({"gone.jww", "7.00"});
        WriteFile(destination / "d2.jww", std::vector<uint8_t>{'o', 'l', 'd'});
        WriteFile(destination / "photo.bmp", MakeBmp(2, 2));
        return rows;
    };
    const BatchSeen one = run(1);
    EXPECT_EQ(one.counts.converted, 10);
    EXPECT_TRUE(one.files.contains("dst/photo(3).bmp"));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ExpectSameBatch(run(3), one);
    }
}

TEST_F(BatchWorkers, ASourceReplacedWhileTheBatchRunsIsReadAsOneWorkerReadsIt) {
    constexpr int kRows = 12;
    makeRows = [this] {
        std::vector<ui::BatchRow> rows;
        for (int i = 0; i < kRows; ++i) {
            const std::string name = "d" + std::to_string(10 + i) + ".jww";
            WriteFile(source / name, DrawingOfLines(2000 + i));
            rows.push_back({name, "7.00"});
        }
        return rows;
    };
    // When a row is done, the next row's source is saved anew: the other
    // workers have begun to read it, or read it already.
    afterRow = [this](size_t done) {
        if (done % 3 == 0 && done < kRows)
            SaveAsNewFile(source / ("d" + std::to_string(10 + done) + ".jww"),
                          DrawingOfLines(static_cast<int>(done)));
    };
    const BatchSeen one = run(1);
    EXPECT_EQ(one.counts.converted, kRows);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ExpectSameBatch(run(3), one);
    }
}

TEST_F(BatchWorkers, AStoppedBatchFinishesTheRowsItBeganAndLeavesNoTemporary) {
    constexpr int kRows = 40;
    ui::BatchWork work;
    for (int i = 0; i < kRows; ++i) {
        const std::string file = "d" + std::to_string(100 + i) + ".jww";
        WriteFile(source / file,
                  i % 4 == 0 ? DrawingWithPhoto(MakeBmp(16, 16), 5000) : DrawingOfLines(20000));
        work.rows.push_back({file, "7.00"});
    }
    work.sourceFolder = source.string() + "/";
    work.destinationFolder = destination.string() + "/";
    work.workers = 4;
    std::optional<ui::BatchEnd> ended;
    std::vector<size_t> done;
    std::unique_ptr<ui::BatchRun> batch;
    ui::BatchEvents events;
    events.rowDone = [&](size_t rowsDone) {
        done.push_back(rowsDone);
        if (rowsDone == 3)
            batch->requestStop();
    };
    events.finished = [&](ui::BatchEnd& end) { ended = std::move(end); };
    batch = std::make_unique<ui::BatchRun>(std::move(work), std::move(events));
    QElapsedTimer timer;
    timer.start();
    while (!ended && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->stopped);
    EXPECT_EQ(ended->counts.converted, static_cast<int32_t>(ended->rowsDone));
    EXPECT_LT(ended->rowsDone, static_cast<size_t>(kRows));
    // The progress went row by row, and every row done was written whole:
    // exactly the first rows, each with its images, and nothing else.
    for (size_t i = 0; i < done.size(); ++i)
        EXPECT_EQ(done[i], i + 1);
    size_t drawings = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(destination)) {
        const std::string file = entry.path().filename().string();
        EXPECT_FALSE(file.starts_with(".torvane-")) << file;
        if (entry.path().extension() == ".jww")
            ++drawings;
    }
    EXPECT_EQ(drawings, ended->rowsDone);
    for (size_t i = 0; i < ended->rowsDone; ++i)
        EXPECT_TRUE(fs::exists(destination / ("d" + std::to_string(100 + i) + ".jww")));
}

} // namespace
} // namespace torvane::testing
