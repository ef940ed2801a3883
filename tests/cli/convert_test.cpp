// SPDX-License-Identifier: MIT
#include "CliRunner.h"

#include "formats/jws/Jws.h"
#include "formats/jww/Jww.h"
#include "support/DrawingBuilder.h"
#include "support/JwsBuilder.h"
#include "support/SampleEntities.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Splits the CLI's output on newlines and parses each line as its own JSON value, so a line that
// is not JSON makes json::parse throw and fails the test; empty output gives an empty list.
std::vector<json> JsonLines(const std::string& out) {
    std::vector<json> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(json::parse(line));
    return lines;
}

// Each test gets a fresh TempDir: src_ is created up front, while dst_ is only a path, so the
// command itself must create the destination, and settings_ names a torvane.ini that exists only
// if a test writes it.
class ConvertCommand : public ::testing::Test {
protected:
    void SetUp() override {
        src_ = dir_.makeFolder("src");
        dst_ = dir_.path() / "dst";
        settings_ = (dir_.path() / "torvane.ini").string();
    }

    // Writes a drawing holding one line, at the given version, into folder after creating the
    // folder, and returns its path; tests use it for plain sources and for names with odd bytes
    // alike.
    fs::path drawing(const fs::path& folder, const std::string& name, int32_t version = 700) {
        JwwBuilder builder(version);
        builder.add(MakeLine(1));
        fs::create_directories(folder);
        fs::path path = folder / name;
        WriteFile(path, builder.build());
        return path;
    }

    // Reads a written drawing back and returns its header's version number; a failed read is
    // recorded by EXPECT_TRUE, but the test goes on with the document's version as it stands.
    int32_t writtenVersion(const fs::path& path) {
        JwwDocument doc;
        EXPECT_TRUE(ReadJwwFile(doc, path)) << path;
        return doc.header.version.number();
    }

    // Puts "convert --settings <settings_>" before the test's own arguments, so every run reads
    // this test's settings file and no other.
    CliResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"convert", "--settings", settings_});
        return RunCli(args);
    }

    TempDir dir_;
    fs::path src_, dst_;
    std::string settings_;
};

// Without -r only top-level drawings convert, and notes.txt is passed over with exit code 0.
TEST_F(ConvertCommand, FolderConvertsItsDrawingsAndRecursiveMirrorsSubFolders) {
    drawing(src_, "a.jww");
    // The upper-case extension must still be picked up by the recursive walk and kept in the
    // mirrored name.
    drawing(src_ / "sub", "b.JWW");
    WriteFile(src_ / "notes.txt", std::vector<uint8_t>{1});

    CliResult flat = run({src_.string(), "-o", dst_.string(), "--target", "4.20"});
    EXPECT_EQ(flat.exitCode, 0) << flat.out;
    EXPECT_EQ(writtenVersion(dst_ / "a.jww"), 420);
    EXPECT_FALSE(fs::exists(dst_ / "sub"));

    // The second run writes into the same dst_, where the first run's a.jww already lies.
    CliResult deep = run({src_.string(), "-r", "-o", dst_.string(), "--target", "3.00"});
    EXPECT_EQ(deep.exitCode, 0) << deep.out;
    EXPECT_EQ(writtenVersion(dst_ / "sub" / "b.JWW"), 300);
    EXPECT_TRUE(fs::exists(dst_ / "a.BAK")); // the first run's output was kept
}

TEST_F(ConvertCommand, TargetDefaultsToTheSettingsFile) {
    // With no --target given, JVER=2 from the settings file must select version 3.51, written as
    // 351.
    std::ofstream(settings_) << "[Set]\nJVER=2\n";
    fs::path a = drawing(src_, "a.jww");
    ASSERT_EQ(run({a.string(), "-o", dst_.string()}).exitCode, 0);
    EXPECT_EQ(writtenVersion(dst_ / "a.jww"), 351);
}

// Eight inputs give eight result lines plus the summary: good and odd convert, old is refused, cut
// converts with omissions, damaged and fifo fail, and other and the dangling link are skipped,
// which matches the summary's counts.
TEST_F(ConvertCommand, JsonReportsEveryOutcome) {
    fs::path good = drawing(src_, "good.jww");
    fs::path old = drawing(src_, "old.jww", 300);
    JwwBuilder builder(700);
    for (int i = 0; i < 5; ++i)
        builder.add(MakeText(i));
    DrawingLayout layout;
    std::vector<uint8_t> bytes = builder.build(&layout);
    // Cutting the build 10 bytes into its fourth text leaves a readable drawing that has lost
    // entities, reported as "omissions" with code 2.
    bytes.resize(layout.entityOffsets[3] + 10);
    fs::path cut = src_ / "cut.jww";
    WriteFile(cut, bytes);
    fs::path other = src_ / "other.jww";
    // Two bytes that are no drawing at all are skipped with a null code rather than failed.
    WriteFile(other, std::vector<uint8_t>{'x', 'y'});
    fs::path damaged = src_ / "damaged.jww";
    // Only the first 40 bytes of the same drawing: expected to fail with code 0 and a message
    // calling the file damaged.
    WriteFile(damaged, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40));
    const std::string oddName = "odd\xff\x1b.jww"; // not UTF-8, with a control character
    fs::path odd = drawing(src_, oddName);
    fs::create_directories(dst_);
    // A file already at the odd name's destination is kept as a backup, so that line's backup
    // field is non-null.
    WriteFile(dst_ / oddName, std::vector<uint8_t>{7}); // kept as its backup
    const fs::path fifo = src_ / "fifo.jww";            // cannot be opened
    // A FIFO passes the extension check but is not a regular file, so opening it fails with the
    // fixed message checked below.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path links = src_ / "links";
    fs::create_directories(links);
    // The link's target is relative and absent; the folder walk reports it as skipped, one line
    // for the whole links folder.
    fs::create_symlink("nowhere.jww", links / "gone.jww"); // skipped in the folder's walk

    CliResult r = run({"--json", "--target", "3.51", good.string(), old.string(), cut.string(),
                       other.string(), damaged.string(), odd.string(), fifo.string(),
                       links.string(), "-o", dst_.string()});
    // Exit code 1 for this mix of results, apart from the usage-error code 2 that other tests
    // expect.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.find("odd"), std::string::npos) << "with --json, stderr has no results";
    std::vector<json> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[4]["status"], "failed");
    EXPECT_EQ(lines[4]["code"], 0);
    EXPECT_NE(lines[4]["message"].get<std::string>().find("damaged"), std::string::npos);
    EXPECT_EQ(lines[5]["status"], "converted");
    EXPECT_FALSE(lines[5]["backup"].is_null());
    // source_bytes holds the path's raw bytes as lowercase hex, high nibble first, so byte 0xff
    // becomes "ff" and 0x1b becomes "1b"; good's plain path has null there instead.
    std::string hex;
    for (unsigned char c : odd.string()) {
        static const char digits[] = "0123456789abcdef";
        hex += {digits[c >> 4], digits[c & 15]};
    }
    EXPECT_EQ(lines[5]["source_bytes"], hex);
    EXPECT_TRUE(lines[0]["source_bytes"].is_null());
    EXPECT_TRUE(lines[0]["backup"].is_null());
    EXPECT_EQ(lines[6]["status"], "failed");
    EXPECT_EQ(lines[6]["message"], "cannot open: not a regular file");
    EXPECT_EQ(lines[7]["status"], "skipped");
    EXPECT_EQ(lines[7]["message"], "a link to nowhere.jww, which does not exist");
    const json& summary = lines[8];
    EXPECT_EQ(summary, (json{{"summary", true},
                             {"converted", 2},
                             {"omissions", 1},
                             {"failed", 2},
                             {"refused", 1},
                             {"skipped", 2}}));
    // Drops the summary so every remaining line is a per-file record for the checks below.
    lines.pop_back();
    // Each result has its own code: converted 1, refused 0, omissions 2, skipped null, and failed
    // 0 as checked above.
    EXPECT_EQ(lines[0]["result"], "converted");
    EXPECT_EQ(lines[0]["code"], 1);
    EXPECT_EQ(lines[0]["destination"], (dst_ / "good.jww").string());
    EXPECT_EQ(lines[1]["result"], "refused");
    EXPECT_EQ(lines[1]["code"], 0);
    EXPECT_EQ(lines[2]["result"], "omissions");
    EXPECT_EQ(lines[2]["code"], 2);
    EXPECT_EQ(lines[3]["result"], "skipped");
    EXPECT_TRUE(lines[3]["code"].is_null());
    for (const json& line : lines) {
        EXPECT_EQ(line["status"], line["result"]);
        // The request is the same whatever became of the file.
        EXPECT_EQ(line["requested_version"], "3.51") << line["source"];
        // Every field that README.md documents.
        for (const char* key :
             {"source", "source_bytes", "destination", "status", "result", "code", "message",
              "requested_version", "written_version", "backup", "replaced_characters", "images",
              "images_written", "images_replaced", "images_removed"})
            EXPECT_TRUE(line.contains(key)) << key;
    }
}

// A destination that is, or resolves to, a source's own folder is refused with exit code 2 before
// anything is written: the source keeps its bytes and no backup appears.
TEST_F(ConvertCommand, DestinationThatHoldsASourceIsRefused) {
    fs::path a = drawing(src_, "a.jww");
    std::vector<uint8_t> before = ReadFile(a);
    EXPECT_EQ(run({a.string(), "-o", src_.string()}).exitCode, 2);
    // The trailing "." must not slip past the check on the folder.
    EXPECT_EQ(run({src_.string(), "-o", (src_ / ".").string()}).exitCode, 2);
    EXPECT_EQ(ReadFile(a), before);
    EXPECT_FALSE(fs::exists(src_ / "a.BAK"));
}

// A figure in the same folder converts alongside the drawing; the JSON output has one line per
// file plus the summary, with the figure's line first.
TEST_F(ConvertCommand, FiguresConvertLikeDrawingsAndShowInInfo) {
    JwsBuilder builder(700);
    builder.add(MakeLine(1));
    builder.add(MakeText(2));
    WriteFile(src_ / "part.jws", builder.build());
    drawing(src_, "plan.jww");

    CliResult r = run({"--json", src_.string(), "-o", dst_.string(), "--target", "3.00"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::vector<json> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["source"], (src_ / "part.jws").string());
    EXPECT_EQ(lines[0]["requested_version"], "3.00");
    EXPECT_EQ(lines[0]["written_version"], "3.51");
    // The same conversion in text mode, into the same folder, must say why the written version
    // differs from the request.
    CliResult text = run({(src_ / "part.jws").string(), "-o", dst_.string(), "--target", "3.00"});
    EXPECT_TRUE(text.out.find("converted to 3.51 (figures have no 3.00 format; written as 3.51)") !=
                std::string::npos)
        << text.out;
    EXPECT_EQ(lines[0]["result"], "converted");

    JwsDocument figure;
    ASSERT_TRUE(ReadJwsFile(figure, dst_ / "part.jws"));
    EXPECT_EQ(figure.header.version.number(), 351); // figures are never written below 3.51

    // The info command, run directly without the settings file, reads the written figure and
    // counts its entities by kind.
    CliResult info = RunCli({"info", "--json", (dst_ / "part.jws").string()});
    EXPECT_EQ(info.exitCode, 0);
    json got = json::parse(info.out);
    EXPECT_EQ(got["format"], "jws");
    EXPECT_EQ(got["version"], 351);
    EXPECT_EQ(got["entities"]["line"], 1);
    EXPECT_EQ(got["entities"]["text"], 1);
}

// Each argument list below is a usage error with exit code 2: no -o, an unknown target, a JPEG
// quality, mono threshold or bitmap colour count out of range, and a source that does not exist.
TEST_F(ConvertCommand, UsageErrors) {
    fs::path a = drawing(src_, "a.jww");
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {a.string()},
             {a.string(), "-o", dst_.string(), "--target", "5.00"},
             {a.string(), "-o", dst_.string(), "--jpeg-quality", "101"},
             {a.string(), "-o", dst_.string(), "--mono-threshold", "-1"},
             {a.string(), "-o", dst_.string(), "--bmp-colors", "8"},
             {(src_ / "missing.jww").string(), "-o", dst_.string()},
         }) {
        // The last argument labels which case failed.
        EXPECT_EQ(run(args).exitCode, 2) << args.back();
    }
}

} // namespace
} // namespace torvane::testing
