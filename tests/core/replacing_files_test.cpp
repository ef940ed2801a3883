// SPDX-License-Identifier: MIT
// The file steps under every conversion's write: the backup that keeps the
// previous file under its name, and the removal of temporary files when a
// signal ends the program.
#include "files/Backup.h"
#include "files/InterruptCleanup.h"
#include "files/OutputFile.h"
#include "support/FolderSnapshot.h"
#include "support/MessageChecks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

TEST(KeepAsBackup, KeepsThePreviousFileAndReportsWhatItCouldNot) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> prepare;
        Result<BackupResult> result;
        FolderSnapshot after;
    };
    const Case cases[] = {
        {"nothing to keep", [](const fs::path&) {}, BackupResult::NothingToKeep, {}},
        {"a file replaces the older backup",
         [](const fs::path& d) {
             WriteFile(d / "a.jww", std::vector<uint8_t>{'n'});
             WriteFile(d / "a.BAK", std::vector<uint8_t>{'o'});
         },
         BackupResult::Kept, FolderSnapshot{{"a.BAK", "n"}, {"a.jww", "n"}}},
        {"a folder is never moved", [](const fs::path& d) { fs::create_directories(d / "a.jww"); },
         Fail({messages::MessageId::IsAFolder, {}}), FolderSnapshot{{"a.jww", "<folder>"}}},
        {"a backup that is a folder",
         [](const fs::path& d) {
             WriteFile(d / "a.jww", std::vector<uint8_t>{'n'});
             fs::create_directories(d / "a.BAK");
             WriteFile(d / "a.BAK" / "inside", std::vector<uint8_t>{'i'});
         },
         Fail(messages::SystemError(EISDIR)),
         FolderSnapshot{{"a.BAK", "<folder>"}, {"a.BAK/inside", "i"}, {"a.jww", "n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.prepare(dir.path());
        const Result<BackupResult> kept = KeepAsBackup(dir.path() / "a.jww", dir.path() / "a.BAK");
        ASSERT_EQ(kept.ok(), c.result.ok());
        if (kept)
            EXPECT_EQ(*kept, *c.result);
        else
            EXPECT_EQ(kept.error(), c.result.error());
        EXPECT_EQ(SnapshotOf(dir.path()), c.after);
    }
}

// In a child process: a finished file, an output file being written and a
// folder of temporary files, then SIGTERM.
[[noreturn]] void WriteThenGetTerminated(const fs::path& folder) {
    InstallInterruptCleanup("interrupted\n");
    Result<OutputFile> finished = OutputFile::Create(folder / "done.jww");
    if (finished)
        (void)finished->commit();
    Result<OutputFile> unfinished = OutputFile::Create(folder / "half.jww");
    fs::create_directories(folder / ".images");
    TemporaryPathGuard images((folder / ".images").string(), TemporaryPathGuard::Kind::Folder);
    for (int i = 0; i < 300; ++i) // more entries than one read of the folder returns
        WriteFile(folder / ".images" / ("image-with-a-long-name-" + std::to_string(i) + ".bmp"),
                  std::vector<uint8_t>{1});
    std::raise(SIGTERM);
    ::_exit(0); // not reached
}

TEST(InterruptCleanup, SignalRemovesTemporaryFilesAndFoldersAndEndsTheProgram) {
    TempDir dir;
    pid_t child = ::fork();
    if (child == 0)
        WriteThenGetTerminated(dir.path());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(SnapshotOf(dir.path()), (FolderSnapshot{{"done.jww", ""}}));
}

} // namespace
} // namespace torvane::testing
