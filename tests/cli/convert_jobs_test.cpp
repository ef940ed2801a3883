// SPDX-License-Identifier: MIT
// torvane-cli converting several files at once: every run of a table of
// small folders gives, with --jobs 4 or TORVANE_JOBS, the files, lines, JSON
// and exit status that one file after another gives, the cases where files
// meet included (a destination named twice, a destination that is another
// source, images whose names collide, a picture that an earlier drawing
// places beside a DXF); wrong numbers of jobs; an interruption with several
// files under way.
#include "CliRunner.h"

#include "support/DrawingBuilder.h"
#include "support/FolderSnapshot.h"
#include "support/JwsBuilder.h"
#include "support/SampleDrawings.h"
#include "support/SampleEntities.h"
#include "support/TempDir.h"

#include "core/ImageFixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <thread>
#include <unistd.h>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

// A drawing whose picture text names photo.bmp without carrying it.
std::vector<uint8_t> DrawingNamingPhoto() {
    JwwBuilder builder(700);
    builder.add(MakeLine(1));
    // The text names photo.bmp, but no image bytes are added to the drawing. Converting it
    // therefore depends on a photo.bmp that an earlier drawing's conversion has already placed in
    // the destination, as the DXF case shows.
    builder.add(MakeText(2, "font", "^@BMphoto.bmp,100,50"));
    return builder.build();
}

// Builds a JWS figure with `lines` lines. Figure(0) gives a figure with no entity at all, which
// the first case uses as its empty figure.
std::vector<uint8_t> Figure(int lines) {
    JwsBuilder builder(700);
    for (int i = 0; i < lines; ++i)
        builder.add(MakeLine(i));
    return builder.build();
}

// A hard link makes two paths one file, so a destination or a backup can be the very same file as
// another source. create_hard_link throws on failure, and that fails the test.
void HardLink(const fs::path& target, const fs::path& link) {
    fs::create_hard_link(target, link);
}

// One run of the table: `make` fills the folder `root` (sources under src/,
// whatever the destination already holds under dst/) and gives the
// arguments after "convert".
struct Case {
    // Passed to SCOPED_TRACE, so a failure names the case it came from.
    const char* what;
    // Called on a root that has just been emptied. The paths it returns all lie under root, so
    // every run of a case rebuilds the same inputs and gets the same arguments.
    std::function<std::vector<std::string>(const fs::path& root)> make;
};

// TheCasesMeetAsIntended picks cases by index (1 to 4), so a case inserted before them shifts
// those checks. The function-local static builds the table once, on the first call.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"drawings, figures, damage and refusals",
         [](const fs::path& root) -> std::vector<std::string> {
             const fs::path src = root / "src";
             fs::create_directories(src);
             // Eight sound drawings, d0 to d7, with 1 to 8 lines each. That is enough files for
             // four workers to overlap.
             for (int i = 0; i < 8; ++i)
                 WriteFile(src / ("d" + std::to_string(i) + ".jww"), DrawingOfLines(i + 1));
             // Cutting 30 bytes off a 40-line drawing damages its end. Cutting a one-line drawing
             // down to 40 bytes keeps only part of its beginning.
             std::vector<uint8_t> cutInBody = DrawingOfLines(40);
             cutInBody.resize(cutInBody.size() - 30);
             WriteFile(src / "cut_body.jww", cutInBody);
             std::vector<uint8_t> cutInHeader = DrawingOfLines(1);
             cutInHeader.resize(40);
             WriteFile(src / "cut_header.jww", cutInHeader);
             // Built with 300 instead of 700 and holding no entity. With the figures, the empty
             // figure and five bytes of plain text, conversions, failures and refusals all meet in
             // one run.
             WriteFile(src / "old.jww", JwwBuilder(300).build());
             WriteFile(src / "figure.jws", Figure(3));
             WriteFile(src / "empty_figure.jws", Figure(0));
             WriteFile(src / "text.jww", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'});
             fs::create_directories(root / "dst");
             // d3 already has a destination, so one output must replace an existing file, and must
             // do so the same way in sequential and parallel runs.
             WriteFile(root / "dst" / "d3.jww", std::vector<uint8_t>{'o', 'l', 'd'});
             return {src.string(), "-o", (root / "dst").string()};
         }},
        {"a destination named twice",
         [](const fs::path& root) -> std::vector<std::string> {
             fs::create_directories(root / "a");
             fs::create_directories(root / "b");
             WriteFile(root / "a" / "x.jww", DrawingOfLines(2));
             WriteFile(root / "b" / "x.jww", DrawingOfLines(3));
             WriteFile(root / "a" / "y.jww", DrawingOfLines(4));
             fs::create_directories(root / "dst");
             WriteFile(root / "dst" / "x.jww", std::vector<uint8_t>{'o', 'l', 'd'});
             // a/x.jww and b/x.jww both map to dst/x.jww, which already holds "old". The later one
             // must not overwrite what the earlier one wrote; TheCasesMeetAsIntended looks for
             // "was written by this run".
             return {(root / "a" / "x.jww").string(), (root / "b" / "x.jww").string(),
                     (root / "a" / "y.jww").string(), "-o", (root / "dst").string()};
         }},
        {"a destination, or its backup, that is another source",
         [](const fs::path& root) -> std::vector<std::string> {
             const fs::path src = root / "src", dst = root / "dst";
             fs::create_directories(src);
             fs::create_directories(dst);
             for (const char* name : {"u.jww", "v.jww", "w.jww", "y.jww", "z.jww"})
                 WriteFile(src / name, DrawingOfLines(name[0] - 'a'));
             // dst/y.jww becomes the same file as src/z.jww, so writing y's output there would
             // overwrite another source.
             HardLink(src / "z.jww", dst / "y.jww");
             WriteFile(dst / "w.jww", std::vector<uint8_t>{'o', 'l', 'd'});
             // dst/w.jww holds "old", and its backup name w.BAK is already the same file as
             // src/v.jww. Backing up w.jww there would overwrite a source; TheCasesMeetAsIntended
             // expects a "refused" status in the JSON.
             HardLink(src / "v.jww", dst / "w.BAK");
             return {src.string(), "-o", dst.string(), "--json"};
         }},
        {"images whose names collide",
         [](const fs::path& root) -> std::vector<std::string> {
             const fs::path src = root / "src", dst = root / "dst";
             fs::create_directories(src);
             fs::create_directories(dst);
             WriteFile(src / "a.jww", DrawingWithPhoto(MakeBmp(4, 4)));
             WriteFile(src / "b.jww", DrawingWithPhoto(MakeBmp(8, 8), 3));
             WriteFile(src / "c.jww", DrawingWithPhoto(MakeBmp(4, 4), 5));
             WriteFile(src / "d.jww", DrawingWithPhoto(MakeBmp(6, 6), 2));
             // e.jww carries no image, so one file of the run writes no picture.
             WriteFile(src / "e.jww", DrawingOfLines(6));
             // The destination already holds a photo.bmp, a 2×2 image, so the images written must
             // take other names. TheCasesMeetAsIntended expects dst/photo(2).bmp and
             // dst/photo(4).bmp among them.
             WriteFile(dst / "photo.bmp", MakeBmp(2, 2));
             return {src.string(), "-o", dst.string(), "--json"};
         }},
        {"DXF: images, and a picture that an earlier drawing places beside it",
         [](const fs::path& root) -> std::vector<std::string> {
             const fs::path src = root / "src", dst = root / "dst";
             fs::create_directories(src);
             WriteFile(src / "a.jww", DrawingWithPhoto(MakeBmp(4, 4)));
             // b.jww sorts after a.jww. Because it only names photo.bmp, its DXF can refer only to
             // the picture that a.jww's conversion wrote into dst.
             WriteFile(src / "b.jww", DrawingNamingPhoto());
             WriteFile(src / "c.jww", DrawingWithPhoto(MakeBmp(8, 8)));
             WriteFile(src / "d.jws", Figure(2));
             // dst is not created beforehand, so the run itself must make it.
             return {src.string(), "-o", dst.string(), "--target", "dxf"};
         }},
        {"sub-folders mirrored, many drawings",
         [](const fs::path& root) -> std::vector<std::string> {
             const fs::path src = root / "src";
             // Sixty drawings are spread over f0 to f3 by i % 4, with 1 to 9 lines given by i % 9
             // + 1. Under -r the subfolders reappear beneath out/new, a destination two levels
             // deep that does not exist yet.
             for (int i = 0; i < 60; ++i) {
                 const fs::path folder = src / ("f" + std::to_string(i % 4));
                 fs::create_directories(folder);
                 WriteFile(folder / ("d" + std::to_string(i) + ".jww"), DrawingOfLines(i % 9 + 1));
             }
             return {src.string(), "-r", "-o", (root / "out" / "new").string(), "--json"};
         }},
    };
    return cases;
}

// What a run left behind: its exit status, its stdout and stderr, and a snapshot of the whole root
// afterwards, sources included.
struct RunSeen {
    CliResult result;
    FolderSnapshot files;
};

// Builds the case afresh at the same place and runs it.
RunSeen RunCase(const Case& c, const fs::path& root, const std::string& settings,
                std::vector<std::string> extra, std::vector<std::string> environment = {}) {
    // Removing root first means no output, backup or image from an earlier run can affect the
    // next. Sequential and parallel runs therefore start from identical folders.
    fs::remove_all(root);
    fs::create_directories(root);
    std::vector<std::string> args = c.make(root);
    // The case's arguments end up between "convert --settings <settings>" and the extra options,
    // so the options under test always come last.
    args.insert(args.begin(), {"convert", "--settings", settings});
    args.insert(args.end(), extra.begin(), extra.end());
    // The false is the unprivileged flag, which stays off for every run of the table.
    RunSeen seen{RunCliWith(CliStart{args, std::move(environment), false}), {}};
    seen.files = SnapshotOf(root);
    return seen;
}

// Stdout and stderr are compared byte for byte. A parallel run must therefore print its lines in
// the same order as one file after another, not in the order files finish.
void ExpectSameRun(const RunSeen& sequential, const RunSeen& parallel) {
    EXPECT_EQ(parallel.result.exitCode, sequential.result.exitCode);
    EXPECT_EQ(parallel.result.out, sequential.result.out);
    EXPECT_EQ(parallel.result.err, sequential.result.err);
    EXPECT_EQ(parallel.files, sequential.files);
}

TEST(ConvertJobs, SeveralAtOnceGiveWhatOneAfterAnotherGives) {
    TempDir dir;
    // none.ini is never created, so every run uses the same settings whatever the machine holds.
    const std::string settings = (dir.path() / "none.ini").string();
    const fs::path root = dir.path() / "case";
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        // --jobs 1 gives the reference that every other run must match.
        const RunSeen sequential = RunCase(c, root, settings, {"--jobs", "1"});
        // The case did what it is there for.
        EXPECT_FALSE(sequential.result.out.empty());
        // Three rounds with four workers, because a difference that depends on timing may show up
        // only in some runs.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            ExpectSameRun(sequential, RunCase(c, root, settings, {"--jobs", "4"}));
        }
        // No --jobs option here; the number of workers comes from TORVANE_JOBS=3 alone.
        ExpectSameRun(sequential, RunCase(c, root, settings, {}, {"TORVANE_JOBS=3"}));
    }
}

TEST(ConvertJobs, TheCasesMeetAsIntended) {
    TempDir dir;
    const std::string settings = (dir.path() / "none.ini").string();
    const fs::path root = dir.path() / "case";
    const std::vector<Case>& cases = Cases();
    // cases[1] is the destination named twice, cases[2] the destination or backup that is another
    // source, cases[3] the colliding images and cases[4] the DXF case.
    const RunSeen twice = RunCase(cases[1], root, settings, {"--jobs", "4"});
    EXPECT_NE(twice.result.err.find("was written by this run"), std::string::npos)
        << twice.result.err;
    const RunSeen source = RunCase(cases[2], root, settings, {"--jobs", "4"});
    EXPECT_NE(source.result.out.find("\"status\":\"refused\""), std::string::npos)
        << source.result.out;
    const RunSeen images = RunCase(cases[3], root, settings, {"--jobs", "4"});
    EXPECT_TRUE(images.files.contains("dst/photo(2).bmp"));
    EXPECT_TRUE(images.files.contains("dst/photo(4).bmp"));
    // b.dxf finds the picture that a.jww's conversion placed beside it.
    const RunSeen dxf = RunCase(cases[4], root, settings, {"--jobs", "4"});
    // at() throws if b.dxf was not written, which fails the test. IMAGEDEF in its text shows the
    // DXF refers to the picture.
    EXPECT_NE(dxf.files.at("dst/b.dxf").find("IMAGEDEF"), std::string::npos);
}

TEST(ConvertJobs, WrongNumbersOfJobsAreRefusedBeforeAnything) {
    TempDir dir;
    const fs::path src = dir.makeFolder("src");
    WriteFile(src / "a.jww", DrawingOfLines(1));
    const std::string settings = (dir.path() / "none.ini").string();
    const fs::path dst = dir.path() / "dst";
    struct Wrong {
        std::vector<std::string> option;
        std::vector<std::string> environment;
        std::string error;
    };
    // Each wrong value must end the run with exit status 2 before any work is done. This includes
    // a variable that has a number in front, such as 4x, and a negative one.
    const std::vector<Wrong> wrongs = {
        {{"--jobs", "0"}, {}, "Value 0 not in range 1 to 64"},
        {{"--jobs", "65"}, {}, "Value 65 not in range 1 to 64"},
        {{"-j", "two"}, {}, "Value two not in range 1 to 64"},
        {{}, {"TORVANE_JOBS=0"}, "error: TORVANE_JOBS=0 is not a number of workers from 1 to 64"},
        {{}, {"TORVANE_JOBS=4x"}, "error: TORVANE_JOBS=4x is not a number of workers from 1 to 64"},
        {{}, {"TORVANE_JOBS=-1"}, "error: TORVANE_JOBS=-1 is not a number of workers from 1 to 64"},
        {{}, {"TORVANE_JOBS=99"}, "error: TORVANE_JOBS=99 is not a number of workers from 1 to 64"},
    };
    for (const Wrong& wrong : wrongs) {
        SCOPED_TRACE(wrong.error);
        std::vector<std::string> args = {"convert",    "--settings", settings,
                                         src.string(), "-o",         dst.string()};
        // The --jobs option is added after the destination.
        args.insert(args.end(), wrong.option.begin(), wrong.option.end());
        const CliResult r = RunCliWith(CliStart{args, wrong.environment, false});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(wrong.error), std::string::npos) << r.err;
        // Not even the destination folder may be made, so the worker count is checked before
        // anything is written.
        EXPECT_FALSE(fs::exists(dst));
    }
    // --jobs decides over the environment, and an empty variable is unset.
    for (const std::vector<std::string>& environment :
         std::vector<std::vector<std::string>>{{"TORVANE_JOBS=zero"}, {"TORVANE_JOBS="}}) {
        const CliResult r = RunCliWith(CliStart{
            {"convert", "--settings", settings, src.string(), "-o", dst.string(), "--jobs", "2"},
            environment,
            false});
        // The second run finds dst as the first one left it and still has to succeed.
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
    // The Japanese text of the variable's error.
    const CliResult japanese =
        RunCliWith(CliStart{{"convert", "--settings", settings, src.string(), "-o", dst.string()},
                            {"TORVANE_JOBS=0", "LC_ALL=ja_JP.UTF-8"},
                            false});
    // LC_ALL selects the Japanese message; the exit status stays 2.
    EXPECT_EQ(japanese.exitCode, 2);
    EXPECT_NE(japanese.err.find("TORVANE_JOBS=0 は 1 から 64 までの作業の数ではありません。"),
              std::string::npos)
        << japanese.err;
}

// Whether `folder`, or a folder below it, holds a temporary of a run.
bool HoldsTemporaries(const fs::path& folder) {
    // Recursive, so temporaries in subfolders, such as a hidden image folder, count too. The
    // iterator throws if `folder` does not exist.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".torvane-"))
            return true;
    return false;
}

TEST(ConvertJobs, AnInterruptionLeavesNoTemporaryOfAnyWorker) {
    TempDir dir;
    const fs::path src = dir.makeFolder("src");
    const fs::path dst = dir.path() / "dst";
    const std::string settings = (dir.path() / "none.ini").string();
    // Drawings with images and without, large enough to be caught mid-way.
    for (int i = 0; i < 24; ++i)
        WriteFile(src / ("d" + std::to_string(i) + ".jww"),
                  i % 3 == 0 ? DrawingWithPhoto(MakeBmp(64, 64), 20000) : DrawingOfLines(40000));
    // Before each signal dst is removed, so the second round starts with nothing from the first.
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        fs::remove_all(dst);
        RunningCli run(CliStart{
            {"convert", "--settings", settings, src.string(), "-o", dst.string(), "--jobs", "6"},
            {},
            false});
        // Some files are done, others under way.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Waits up to 30 seconds for d1.jww to appear in dst. Every third drawing (i % 3 == 0)
        // carries a 64×64 image and the rest have 40000 lines, so other files are still under way
        // when it appears. If it never appears, the signal is sent anyway.
        while (std::chrono::steady_clock::now() < deadline && !fs::exists(dst / "d1.jww"))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        run.signal(signal);
        const CliResult r = run.wait();
        // Exit status 0 means the run finished before the signal arrived. GTEST_SKIP then ends the
        // whole test, including any later signal.
        if (r.exitCode == 0)
            GTEST_SKIP() << "the run ended before the signal came";
        // r.signal shows the process was ended by the signal it was sent, not by an exit of its
        // own.
        EXPECT_EQ(r.signal, signal) << r.out;
        // No temporary of any of the six workers may remain in dst or below it.
        EXPECT_FALSE(HoldsTemporaries(dst));
    }
}

} // namespace
} // namespace torvane::testing
