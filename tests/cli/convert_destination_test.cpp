// SPDX-License-Identifier: MIT
// Destinations that convert cannot use, found once before the first file with
// the system's reason; destination names too long for the system; and the
// folders a run made for outputs that never came, removed again at its end.
#include "CliRunner.h"

#include "support/DrawingBuilder.h"
#include "support/FolderSnapshot.h"
#include "support/SampleEntities.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<uint8_t> Drawing(int lines) {
    JwwBuilder builder(700);
    for (int i = 0; i < lines; ++i)
        builder.add(MakeLine(i));
    return builder.build();
}

// A drawing that passes the signature test and fails in its header.
std::vector<uint8_t> DamagedDrawing() {
    std::vector<uint8_t> bytes = Drawing(1);
    bytes.resize(60);
    return bytes;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A tmpfs on a fresh folder, made read-only once filled, for the length of a
// test: root writes through missing permissions, not through a read-only
// mount.
class ReadOnlyFileSystem {
public:
    explicit ReadOnlyFileSystem(const fs::path& mountPoint) : path_(mountPoint) {
        fs::create_directories(path_);
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=1m") == 0;
    }
    ~ReadOnlyFileSystem() {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
    }
    ReadOnlyFileSystem(const ReadOnlyFileSystem&) = delete;
    ReadOnlyFileSystem& operator=(const ReadOnlyFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    bool makeReadOnly() {
        return ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    fs::path path_;
    bool mounted_ = false;
};

class ConvertDestination : public ::testing::Test {
protected:
    void SetUp() override {
        src_ = dir_.makeFolder("src");
        settings_ = (dir_.path() / "none.ini").string();
        WriteFile(src_ / "a.jww", Drawing(1));
        WriteFile(src_ / "b.jww", Drawing(2));
    }

    CliResult convert(std::vector<std::string> args, bool unprivileged = false) {
        args.insert(args.begin(), {"convert", "--settings", settings_});
        return RunCliWith(CliStart{args, {}, unprivileged});
    }

    // Checks a run into `destination` that must stop before the first file
    // with exit status 2 and one line naming the folder and `reason`.
    void expectRefusedOnce(const CliResult& r, const fs::path& destination,
                           const std::string& message) {
        EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
        EXPECT_TRUE(Contains(r.err, "error: " + message)) << r.err;
        EXPECT_EQ(Count(r.err, destination.string()), 1u) << r.err;
        EXPECT_FALSE(Contains(r.err, "failed:")) << r.err;
        EXPECT_EQ(r.out, "");
    }

    TempDir dir_;
    fs::path src_;
    std::string settings_;
};

TEST_F(ConvertDestination, ReadOnlyFileSystemIsOneErrorBeforeTheFirstFile) {
    const fs::path mounted = dir_.path() / "ro";
    ReadOnlyFileSystem disk(mounted);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here, so there is no read-only file system to try";
    WriteFile(mounted / "a.jww", std::vector<uint8_t>{7});
    fs::create_directories(mounted / "old");
    ASSERT_TRUE(disk.makeReadOnly());
    const FolderSnapshot before = SnapshotOf(mounted);

    for (const fs::path& destination : {mounted, mounted / "old"}) {
        SCOPED_TRACE(destination);
        expectRefusedOnce(convert({src_.string(), "-o", destination.string()}), destination,
                          "nothing can be written into the destination folder " +
                              destination.string() + ": Read-only file system");
    }
    const fs::path missing = mounted / "new" / "deeper";
    expectRefusedOnce(convert({src_.string(), "-o", missing.string()}), missing,
                      "the destination folder " + missing.string() +
                          " cannot be created: Read-only file system");
    EXPECT_EQ(SnapshotOf(mounted), before);
}

TEST_F(ConvertDestination, FolderWithoutWritePermissionIsOneErrorBeforeTheFirstFile) {
    // Run as "nobody" under root, whom permissions do not stop.
    const fs::path locked = dir_.makeFolder("locked");
    WriteFile(locked / "a.jww", std::vector<uint8_t>{7});
    ::chmod(locked.c_str(), 0555);
    const FolderSnapshot before = SnapshotOf(locked);

    expectRefusedOnce(convert({src_.string(), "-o", locked.string()}, true), locked,
                      "nothing can be written into the destination folder " + locked.string() +
                          ": Permission denied");
    const fs::path below = locked / "new";
    expectRefusedOnce(convert({src_.string(), "-o", below.string()}, true), below,
                      "the destination folder " + below.string() +
                          " cannot be created: Permission denied");
    ::chmod(locked.c_str(), 0755);
    EXPECT_EQ(SnapshotOf(locked), before);
}

TEST_F(ConvertDestination, FileInThePlaceOfAFolderNamesTheReason) {
    const fs::path file = dir_.write("file", std::vector<uint8_t>{7});
    for (const fs::path& destination : {file, file / "below"}) {
        SCOPED_TRACE(destination);
        expectRefusedOnce(convert({src_.string(), "-o", destination.string()}), destination,
                          "the destination folder " + destination.string() +
                              " cannot be created: Not a directory");
    }
    EXPECT_EQ(BytesOf(file), "\x07");
}

TEST_F(ConvertDestination, NameTooLongForTheSystemFailsAsAWriteAndLeavesNoFolders) {
    // A folder whose path the system takes, and a drawing's name that makes
    // the path of the output longer than a path may be (4096 bytes). No file
    // of that name can exist there, so no backup may be spoken of.
    fs::path deep = dir_.path() / "deep";
    const std::string part(200, 'd');
    while (deep.string().size() + 1 + part.size() < 4090)
        deep /= part;
    const std::string name = std::string(240, 'n') + ".jww";
    WriteFile(src_ / name, Drawing(3));
    const fs::path destination = deep / name;
    ASSERT_GT(destination.string().size(), 4096u);

    CliResult r = convert({"--json", (src_ / name).string(), "-o", deep.string()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const json line = json::parse(r.out.substr(0, r.out.find('\n')));
    EXPECT_EQ(line["status"], "failed");
    EXPECT_EQ(line["message"], "cannot write " + destination.string() + ": File name too long");
    EXPECT_TRUE(line["backup"].is_null());
    // The run made every folder below `dir_/deep`, and wrote nothing into them.
    EXPECT_FALSE(fs::exists(dir_.path() / "deep"));
}

TEST_F(ConvertDestination, FoldersTheRunMadeAndLeftEmptyAreRemoved) {
    // Mirrored folders of failing drawings go again; those that received a
    // drawing, and those that were there before, stay.
    const fs::path dst = dir_.path() / "dst";
    fs::create_directories(src_ / "bad" / "deeper");
    WriteFile(src_ / "bad" / "deeper" / "c.jww", DamagedDrawing());
    fs::create_directories(src_ / "mixed");
    WriteFile(src_ / "mixed" / "d.jww", DamagedDrawing());
    WriteFile(src_ / "mixed" / "e.jww", Drawing(4));
    fs::create_directories(src_ / "kept");
    WriteFile(src_ / "kept" / "f.jww", DamagedDrawing());
    fs::create_directories(dst / "kept");

    CliResult r = convert({src_.string(), "-r", "-o", dst.string()});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_TRUE(Contains(r.out, "converted: 3, with omissions: 0, failed: 3")) << r.out;
    FolderSnapshot expected{{"a.jww", ""},
                            {"b.jww", ""},
                            {"kept", "<folder>"},
                            {"mixed", "<folder>"},
                            {"mixed/e.jww", ""}};
    FolderSnapshot got = SnapshotOf(dst);
    for (auto& [name, bytes] : got) {
        if (bytes != "<folder>")
            bytes.clear(); // the written drawings are compared elsewhere
    }
    EXPECT_EQ(got, expected);

    // A destination the run made for drawings that all failed goes as well.
    const fs::path fresh = dir_.path() / "fresh" / "out";
    r = convert({(src_ / "bad").string(), "-r", "-o", fresh.string()});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir_.path() / "fresh"));
}

} // namespace
} // namespace torvane::testing
