// SPDX-License-Identifier: MIT
// torvane-cli runs that must lose nothing of the user's: destinations inside
// or linked to the source, files and folders it may not read, FIFOs, settings
// it cannot use, an interruption by a signal, and runs side by side into one
// folder. Each case asserts every file afterwards.
#include "CliRunner.h"

#include "support/DrawingBuilder.h"
#include "support/FolderSnapshot.h"
#include "support/GzipFixture.h"
#include "support/SampleEntities.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A JWW drawing of `lines` lines, always built with 700. Its converted bytes are what reference()
// and the snapshots compare.
std::vector<uint8_t> Drawing(int lines) {
    JwwBuilder builder(700);
    for (int i = 0; i < lines; ++i)
        builder.add(MakeLine(i));
    return builder.build();
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Each test gets a fresh TempDir holding src/. dst/ is only named and not created, and none.ini is
// never written, so the defaults are used.
class ConvertSafety : public ::testing::Test {
protected:
    void SetUp() override {
        src_ = dir_.makeFolder("src");
        dst_ = dir_.path() / "dst";
        settings_ = (dir_.path() / "none.ini").string();
    }

    CliResult convert(std::vector<std::string> args, bool unprivileged = false) {
        args.insert(args.begin(), {"convert", "--settings", settings_});
        return RunCliWith(CliStart{args, {}, unprivileged});
    }

    // What converting `source` alone writes.
    std::string reference(const fs::path& source) {
        // Converts into a scratch folder that is removed at the end of this call, then reads the
        // output under the source's own file name. The reference for sub/b.jww is therefore
        // scratch/b.jww.
        TempDir scratch;
        RunCli(
            {"convert", "--settings", settings_, source.string(), "-o", scratch.path().string()});
        return BytesOf(scratch.path() / source.filename());
    }

    TempDir dir_;
    fs::path src_, dst_;
    std::string settings_;
};

TEST_F(ConvertSafety, RecursiveRunLeavesItsDestinationInsideTheSourceTreeOut) {
    WriteFile(src_ / "a.jww", Drawing(1));
    fs::create_directories(src_ / "sub");
    fs::create_directories(src_ / "nest");
    WriteFile(src_ / "sub" / "b.jww", Drawing(2));
    WriteFile(src_ / "nest" / "a.jww", Drawing(3)); // the user's own drawing in there
    // The references are taken before the run, while nest/a.jww is still the user's file.
    const std::string a = reference(src_ / "a.jww"), b = reference(src_ / "sub" / "b.jww");
    FolderSnapshot expected = SnapshotOf(dir_.path());
    // The user's own nest/a.jww must survive as nest/a.BAK when the output takes its name.
    const std::string users = expected["src/nest/a.jww"];

    // The destination nest/ lies inside the tree being walked with -r, yet its contents must not
    // be taken as sources.
    CliResult first = convert({src_.string(), "-r", "-o", (src_ / "nest").string()});
    EXPECT_EQ(first.exitCode, 0) << first.out << first.err;
    // nest/a.jww now holds the output of src/a.jww, and sub is mirrored below nest.
    expected["src/nest/a.jww"] = a;
    expected["src/nest/a.BAK"] = users;
    expected["src/nest/sub"] = "<folder>";
    expected["src/nest/sub/b.jww"] = b;
    EXPECT_EQ(SnapshotOf(dir_.path()), expected);

    // The second run converts the same two sources again, not the outputs.
    CliResult second = convert({src_.string(), "-r", "-o", (src_ / "nest").string()});
    EXPECT_EQ(second.exitCode, 0) << second.out << second.err;
    // "converted: 2," shows the files under nest were not counted as sources.
    EXPECT_TRUE(Contains(second.out, "converted: 2,")) << second.out;
    // Each output of the second run pushes the first run's identical output into .BAK. nest/a.BAK
    // now holds a, no longer the user's bytes.
    expected["src/nest/a.BAK"] = a;
    expected["src/nest/sub/b.BAK"] = b;
    EXPECT_EQ(SnapshotOf(dir_.path()), expected);
}

TEST_F(ConvertSafety, DestinationThatIsALinkToTheSourceFolderIsRefused) {
    WriteFile(src_ / "a.jww", Drawing(1));
    // link points to src itself, so writing through it would write into the source folder.
    fs::create_directory_symlink(src_, dir_.path() / "link");
    const FolderSnapshot before = SnapshotOf(dir_.path());
    // The destination is refused with exit status 2 both for the folder and for a single file in
    // it.
    for (const fs::path& source : {src_, src_ / "a.jww"}) {
        CliResult r = convert({source.string(), "-o", (dir_.path() / "link").string()});
        EXPECT_EQ(r.exitCode, 2) << source;
        EXPECT_TRUE(Contains(r.err, "holds the source")) << r.err;
    }
    // The snapshot includes the link, so nothing at all may have changed.
    EXPECT_EQ(SnapshotOf(dir_.path()), before);
}

TEST_F(ConvertSafety, SameNameFromTwoFoldersIsRefusedNamingBoth) {
    fs::create_directories(src_ / "one");
    fs::create_directories(src_ / "two");
    WriteFile(src_ / "one" / "a.jww", Drawing(1));
    WriteFile(src_ / "two" / "a.jww", Drawing(2));
    // Both a.jww files map to dst/a.jww. The one from the first folder named is converted, and the
    // second is refused.
    CliResult r =
        convert({"--json", (src_ / "one").string(), (src_ / "two").string(), "-o", dst_.string()});
    EXPECT_EQ(r.exitCode, 1);
    std::istringstream lines(r.out);
    std::string line;
    std::vector<json> results;
    // --json prints one JSON object per line: one per file, then a summary.
    while (std::getline(lines, line))
        results.push_back(json::parse(line));
    ASSERT_EQ(results.size(), 3u); // the files and the summary
    EXPECT_EQ(results[0]["result"], "converted");
    // 6.00 is the version written when the settings file is missing.
    EXPECT_EQ(results[0]["written_version"], "6.00");
    EXPECT_EQ(results[1]["result"], "refused");
    const std::string message = results[1]["message"];
    EXPECT_TRUE(Contains(message, (src_ / "one" / "a.jww").string())) << message;
    EXPECT_TRUE(Contains(message, (src_ / "two" / "a.jww").string())) << message;
    // dst holds only the output of one/a.jww.
    EXPECT_EQ(SnapshotOf(dst_), (FolderSnapshot{{"a.jww", reference(src_ / "one" / "a.jww")}}));
}

TEST_F(ConvertSafety, UnreadableFilesAndFoldersFailWithTheReason) {
    WriteFile(src_ / "ok.jww", Drawing(1));
    WriteFile(src_ / "locked.jww", Drawing(2));
    fs::create_directories(src_ / "closed");
    WriteFile(src_ / "closed" / "c.jww", Drawing(3));
    ::chmod((src_ / "locked.jww").c_str(), 0);
    ::chmod((src_ / "closed").c_str(), 0);
    // dst is made writable for everyone, so the unprivileged run can write into it.
    fs::create_directories(dst_);
    ::chmod(dst_.c_str(), 0777);
    const FolderSnapshot sources = SnapshotOf(src_);

    // The unprivileged flag is set for this run, the one that must meet the modes of 0 set on
    // locked.jww and closed.
    CliResult r = convert({src_.string(), "-r", "-o", dst_.string()}, true);
    ::chmod((src_ / "closed").c_str(), 0755); // so that the folder can be removed
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, (src_ / "closed").string() +
                                    ": failed: cannot read the folder: Permission denied"))
        << r.err;
    EXPECT_TRUE(Contains(r.err, (src_ / "locked.jww").string() +
                                    ": failed: cannot open: Permission denied"))
        << r.err;
    // The closed folder counts as one failure, alongside locked.jww.
    EXPECT_TRUE(Contains(r.out, "converted: 1, with omissions: 0, failed: 2")) << r.out;
    EXPECT_EQ(SnapshotOf(dst_), (FolderSnapshot{{"ok.jww", reference(src_ / "ok.jww")}}));
    // Failing to read a file or folder must not change any source.
    EXPECT_EQ(SnapshotOf(src_), sources);
}

// Neither info nor convert may open the FIFO, since opening one for reading blocks until a writer
// appears.
TEST_F(ConvertSafety, FifoWithADrawingsNameIsNotOpened) {
    const fs::path fifo = src_ / "f.jww";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    CliResult info = RunCli({"info", fifo.string()});
    EXPECT_EQ(info.exitCode, 1);
    EXPECT_TRUE(Contains(info.out, "cannot open: not a regular file")) << info.out;
    CliResult r = convert({fifo.string(), "-o", dst_.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "failed: cannot open: not a regular file")) << r.err;
    EXPECT_FALSE(fs::exists(dst_)); // made by the run, and left empty
}

TEST_F(ConvertSafety, EntriesOfASourceFolderThatAreNoFilesAreSkippedSayingWhatTheyAre) {
    WriteFile(src_ / "a.jww", Drawing(1));
    ASSERT_EQ(::mkfifo((src_ / "fifo.jww").c_str(), 0644), 0);
    fs::create_symlink("nowhere.jww", src_ / "dangling.jww");
    fs::create_directories(src_ / "folder.jww");
    fs::create_directories(src_ / "sub");
    fs::create_directory_symlink("sub", src_ / "linked.JWS");
    fs::create_symlink("a.jww", src_ / "alias.jww"); // a link to a drawing is one
    // mknod can fail here, for instance without privileges. Then device is false, and neither the
    // device's line nor a fifth skip is expected.
    const bool device = ::mknod((src_ / "null.jww").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    // Not a snapshot of every file: reading the FIFO would wait for a writer.
    const std::vector<std::string> names = SortedFileNames(src_);
    const std::string a = reference(src_ / "a.jww");

    CliResult r = convert({src_.string(), "-o", dst_.string()});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    // Each skip line begins with the entry's full path and ends with a newline.
    const std::string skipped = src_.string() + "/";
    for (const char* line :
         {"dangling.jww: skipped: a link to nowhere.jww, which does not exist",
          "fifo.jww: skipped: a named pipe (FIFO), not a file",
          "folder.jww: skipped: a folder; add -r to convert the drawings in it",
          "linked.JWS: skipped: a link to a folder; links to folders are not followed"})
        EXPECT_TRUE(Contains(r.err, skipped + line + "\n")) << line << "\n" << r.err;
    if (device) {
        EXPECT_TRUE(Contains(r.err, skipped + "null.jww: skipped: a device, not a file\n"))
            << r.err;
    }
    // Converted counts 2, a.jww and alias.jww. Skipped counts dangling, fifo, folder and
    // linked.JWS, plus the device when it exists.
    EXPECT_TRUE(Contains(r.out, "converted: 2, with omissions: 0, failed: 0, refused: 0, "
                                "skipped: " +
                                    std::to_string(device ? 5 : 4)))
        << r.out;
    // alias.jww is converted from the drawing it links to, so its output has the same bytes as
    // a.jww's.
    EXPECT_EQ(SnapshotOf(dst_), (FolderSnapshot{{"a.jww", a}, {"alias.jww", a}}));
    // Skipping entries must not add, remove or rename anything in the source.
    EXPECT_EQ(SortedFileNames(src_), names);

    // Under -r the folder is walked (it is empty) and has no line of its own.
    r = convert({"--json", src_.string(), "-r", "-o", (dir_.path() / "deep").string()});
    EXPECT_FALSE(Contains(r.out, "folder.jww")) << r.out;
    EXPECT_TRUE(Contains(r.out, "links to folders are not followed")) << r.out;
}

TEST_F(ConvertSafety, SettingsThatCannotBeUsedStopTheRunOrAreReported) {
    WriteFile(src_ / "a.jww", Drawing(1));
    const fs::path file = dir_.path() / "torvane.ini";
    // Each write replaces the settings file's whole content.
    auto write = [&](const std::string& text) { std::ofstream(file) << text; };
    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool named; // --settings FILE; otherwise TORVANE_SETTINGS=FILE
        bool unprivileged;
        int exitCode;
        std::string err;
        std::string out;
    };
    // Each case gives the exit status and a part that stderr and stdout must contain. An empty
    // part always matches, because find("") returns 0.
    const Case cases[] = {
        {"missing", [] {}, true, false, 0,
         "notice: the settings file " + file.string() + " does not exist; the defaults are used",
         "converted to 6.00"},
        {"a folder", [&] { fs::create_directories(file); }, true, false, 2,
         "error: the settings file " + file.string() + " cannot be used: is a folder", ""},
        {"not a settings file",
         [&] {
             // The literal is split so that E is not read as part of the hex escape \x7f; a hex
             // escape takes every hex digit that follows it.
             write("\x7f"
                   "ELF garbage");
         },
         true, false, 2, "cannot be used: not a settings file (line 1", ""},
        {"unreadable",
         [&] {
             // Mode 0 only blocks the reading in the case marked unprivileged.
             write("[Set]\nJVER=1\n");
             ::chmod(file.c_str(), 0);
         },
         true, true, 2, "cannot be used: Permission denied", ""},
        {"a target out of range", [&] { write("[Set]\nJVER=7\n"); }, true, false, 0,
         "warning: the settings file " + file.string() +
             ": JVER=7 is out of range; 0 (6.00) is used",
         "converted to 6.00"},
        {"a target beyond any number", [&] { write("[Set]\nJVER=99999999999999999999\n"); }, true,
         false, 0,
         "warning: the settings file " + file.string() +
             ": JVER=99999999999999999999 is out of range; 0 (6.00) is used",
         "converted to 6.00"},
        {"a target that is no number", [&] { write("[Set]\nJVER=abc\n"); }, true, false, 0,
         "warning: the settings file " + file.string() +
             ": JVER=abc is not a number; 0 (6.00) is used",
         "converted to 6.00"},
        {"named by the environment", [&] { write("[Set]\nJVER=1\n"); }, false, false, 0, "",
         "converted to 4.20"},
    };
    // dst is made once and left writable for everyone, so the unprivileged case can write into it
    // too.
    fs::create_directories(dst_);
    ::chmod(dst_.c_str(), 0777);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all deletes the settings path whether an earlier case left a file or a folder
        // there. The loop below then empties dst.
        fs::remove_all(file);
        for (const fs::directory_entry& entry : fs::directory_iterator(dst_))
            fs::remove_all(entry.path());
        c.prepare();
        CliStart start{
            {"convert", (src_ / "a.jww").string(), "-o", dst_.string()}, {}, c.unprivileged};
        // --settings goes right after "convert", at index 1.
        if (c.named)
            start.args.insert(start.args.begin() + 1, {"--settings", file.string()});
        else
            start.environment.push_back("TORVANE_SETTINGS=" + file.string());
        CliResult r = RunCliWith(start);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_TRUE(Contains(r.err, c.err)) << r.err;
        EXPECT_TRUE(Contains(r.out, c.out)) << r.out;
        // A settings file that stops the run must do so before anything is written.
        if (c.exitCode == 2) {
            EXPECT_TRUE(SnapshotOf(dst_).empty());
        }
    }
}

TEST_F(ConvertSafety, InfoSaysWhatIsNotADrawingAndWhatFollowsOne) {
    const fs::path text = dir_.write("notes.jww", std::vector<uint8_t>{'h', 'i', '\n'});
    CliResult r = RunCli({"info", text.string()});
    EXPECT_EQ(r.exitCode, 1);
    // The whole output is fixed: the path, then one indented line.
    EXPECT_EQ(r.out, text.string() + "\n  not a Jw_cad drawing or figure\n");

    JwwBuilder builder(700);
    builder.add(MakeLine(1));
    // 1000 zero bytes follow the drawing's end, and info must report them rather than fail.
    builder.trailingBytes.assign(1000, 0);
    const fs::path padded = dir_.write("padded.jww", builder.build());
    r = RunCli({"info", padded.string()});
    EXPECT_TRUE(Contains(r.out, "bytes; bytes after the end not read: 1000)")) << r.out;
    r = RunCli({"info", "--json", padded.string()});
    EXPECT_EQ(json::parse(r.out)["trailing_bytes"], 1000);
}

TEST_F(ConvertSafety, DamagedImageIsNamedAndTheDestinationStaysAsItWas) {
    JwwBuilder builder(700);
    builder.add(MakeLine(1));
    std::vector<uint8_t> gz = Gzip(std::vector<uint8_t>(256, 0x42));
    // Flipping one byte in the middle of the gzip stream makes decompression of the image fail.
    gz[gz.size() / 2] ^= 0xFF;
    builder.addImage("x.bmp.gz", gz);
    WriteFile(src_ / "bad.jww", builder.build());
    fs::create_directories(dst_);
    // A single byte 7 stands in dst/bad.jww, and a failed conversion must leave it exactly so.
    WriteFile(dst_ / "bad.jww", std::vector<uint8_t>{7});
    CliResult r = convert({(src_ / "bad.jww").string(), "-o", dst_.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "bad.jww: failed: Data error in embedded image x.bmp.gz "
                                "(decompression): "))
        << r.err;
    EXPECT_EQ(SnapshotOf(dst_), (FolderSnapshot{{"bad.jww", "\x07"}}));
}

// Waits until a temporary file appears in `folder`: the output is being
// written. The run's hidden image folder appears before, during the read.
bool WaitForTemporaryFile(const fs::path& folder) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code ec;
        // With an error code, a folder that does not exist yet gives an empty listing instead of
        // an exception, so polling can start before the run creates dst.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
            // Only a regular file counts, since the hidden image folder has the same prefix and
            // appears earlier.
            if (entry.path().filename().string().starts_with(".torvane-") &&
                entry.is_regular_file())
                return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

TEST_F(ConvertSafety, SignalWhileWritingRemovesTheTemporaryFileAndKeepsThePreviousOne) {
    JwwBuilder builder(700);
    // 400000 lines make the output take long enough to write that the signal lands while a
    // temporary exists.
    for (int i = 0; i < 400000; ++i)
        builder.add(MakeLine(i));
    const fs::path big = src_ / "big.jww";
    WriteFile(big, builder.build());
    fs::create_directories(dst_);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        // Each round starts with a one-byte destination that the interrupted write must leave
        // untouched.
        WriteFile(dst_ / "big.jww", std::vector<uint8_t>{7});
        RunningCli run(CliStart{
            {"convert", "--settings", settings_, big.string(), "-o", dst_.string()}, {}, false});
        // If no temporary appears within 30 seconds, the test stops here rather than signal a run
        // that has not started writing.
        ASSERT_TRUE(WaitForTemporaryFile(dst_));
        run.signal(signal);
        CliResult r = run.wait();
        EXPECT_EQ(r.signal, signal) << r.out;
        EXPECT_TRUE(Contains(r.err, "interrupted; the unfinished files were removed")) << r.err;
        // Only the previous one-byte file remains, with no temporary and no partial output.
        EXPECT_EQ(SnapshotOf(dst_), (FolderSnapshot{{"big.jww", "\x07"}}));
    }
}

TEST_F(ConvertSafety, RunsSideBySideIntoOneFolderBothSucceedAndLoseNothing) {
    constexpr int kDrawings = 40;
    constexpr int kRuns = 6;
    std::vector<std::string> outputs;
    for (int i = 0; i < kDrawings; ++i) {
        const fs::path drawing = src_ / ("d" + std::to_string(i) + ".jww");
        WriteFile(drawing, Drawing(i + 1));
        // The references are taken before any run starts, so each is the output of that drawing
        // alone.
        outputs.push_back(reference(drawing));
    }
    std::vector<std::unique_ptr<RunningCli>> runs;
    // All six runs are started before any is waited for, so they write into dst at the same time.
    for (int i = 0; i < kRuns; ++i)
        runs.push_back(std::make_unique<RunningCli>(CliStart{
            {"convert", "--settings", settings_, src_.string(), "-o", dst_.string()}, {}, false}));
    for (auto& run : runs) {
        CliResult r = run->wait();
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    }
    // Each output is complete, and the run that came first is the backup of the next.
    FolderSnapshot expected;
    for (int i = 0; i < kDrawings; ++i) {
        expected["d" + std::to_string(i) + ".jww"] = outputs[i];
        // Every run writes the same bytes for a drawing, so whichever run comes later, its backup
        // equals the output.
        expected["d" + std::to_string(i) + ".BAK"] = outputs[i];
    }
    EXPECT_EQ(SnapshotOf(dst_), expected);
}

} // namespace
} // namespace torvane::testing
