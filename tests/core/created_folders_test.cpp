// SPDX-License-Identifier: MIT
#include "files/CreatedFolders.h"
#include "support/FolderSnapshot.h"
#include "support/MessageChecks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

// CreatedFolders removes the folders it created when it goes out of scope, but only those still
// empty. Here "b", "c" and "d" go, "a" and "full" stay because "full" holds a file, and "before"
// stays because it existed before the call.
TEST(CreatedFolders, RemovesWhatItMadeAndWhatStayedEmptyOnly) {
    TempDir dir;
    fs::create_directories(dir.path() / "there" / "before");
    {
        CreatedFolders folders;
        // The trailing slash in "c/" is accepted like any other path.
        ASSERT_TRUE(folders.create(dir.path() / "there" / "a" / "b" / "c/"));
        ASSERT_TRUE(folders.create(dir.path() / "there" / "a" / "full"));
        // Creating a folder that already exists still succeeds, and it is not removed later.
        ASSERT_TRUE(folders.create(dir.path() / "there" / "before"));
        ASSERT_TRUE(folders.create(dir.path() / "there" / "before" / "d"));
        // The file is written before the scope ends, so "full" is not empty when the removal runs.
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
    CreatedFolders folders;
    // Both a regular file and a path below it fail with ENOTDIR, and the error carries that system
    // reason.
    for (const fs::path& folder : {file, file / "below"}) {
        const Result<void> created = folders.create(folder);
        ASSERT_FALSE(created) << folder;
        EXPECT_EQ(created.error(), messages::SystemError(ENOTDIR)) << folder;
    }
    EXPECT_TRUE(folders.create(dir.path() / "made"));
    // An explicit removeEmpty removes "made". The snapshot then shows only the file, so the failed
    // calls left no folder behind.
    folders.removeEmpty();
    EXPECT_EQ(SnapshotOf(dir.path()), (FolderSnapshot{{"file", "\x01"}}));
}

} // namespace
} // namespace torvane::testing
