// SPDX-License-Identifier: MIT
#include "files/CreatedFolders.h"
#include "support/FolderSnapshot.h"
#include "support/MessageChecks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

TEST(CreatedFolders, RemovesWhatItMadeAndWhatStayedEmptyOnly) {
    TempDir dir;
    fs::create_directories(dir.path() / "there" / "before");
    messages::Message failure = messages::SystemError(0);
    {
        CreatedFolders folders;
        ASSERT_TRUE(folders.create(dir.path() / "there" / "a" / "b" / "c/", failure)) << failure;
        ASSERT_TRUE(folders.create(dir.path() / "there" / "a" / "full", failure)) << failure;
        ASSERT_TRUE(folders.create(dir.path() / "there" / "before", failure)) << failure;
        ASSERT_TRUE(folders.create(dir.path() / "there" / "before" / "d", failure)) << failure;
        WriteFile(dir.path() / "there" / "a" / "full" / "x", std::vector<uint8_t>{1});
    }
    // "a" holds the folder with a file; "before" was there, "d" was made and left empty.
    EXPECT_EQ(SnapshotOf(dir.path()), (FolderSnapshot{{"there", "<folder>"},
                                                      {"there/a", "<folder>"},
                                                      {"there/a/full", "<folder>"},
                                                      {"there/a/full/x", "\x01"},
                                                      {"there/before", "<folder>"}}));
}

TEST(CreatedFolders, FailsWithTheReasonAndKeepsNothingItMade) {
    TempDir dir;
    const fs::path file = dir.write("file", std::vector<uint8_t>{1});
    messages::Message failure = messages::SystemError(0);
    CreatedFolders folders;
    EXPECT_FALSE(folders.create(file, failure));
    EXPECT_EQ(failure, messages::SystemError(ENOTDIR));
    EXPECT_FALSE(folders.create(file / "below", failure));
    EXPECT_EQ(failure, messages::SystemError(ENOTDIR));
    EXPECT_TRUE(folders.create(dir.path() / "made", failure));
    folders.removeEmpty();
    EXPECT_EQ(SnapshotOf(dir.path()), (FolderSnapshot{{"file", "\x01"}}));
}

} // namespace
} // namespace torvane::testing
