// SPDX-License-Identifier: MIT
// What a killed run leaves in a destination folder (its hidden image folder,
// its unfinished drawing) is removed by a later run; what a live run holds,
// and anything of the user's, stays.
#include "files/AbandonedTemporaries.h"

#include "ConversionFixture.h"
#include "ImageFixtures.h"
#include "conversion/Conversion.h"
#include "files/TemporaryPath.h"
#include "support/DrawingBuilder.h"
#include "support/FolderSnapshot.h"
#include "support/SampleEntities.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

std::vector<uint8_t> DrawingWithImage() {
    JwwBuilder builder(700);
    builder.add(MakeText(1, "font", "^@BM%temp%photo_jpg.bmp,100,50"));
    builder.add(MakeLine(1));
    builder.addImage("photo_jpg.bmp", MakeBmp(16, 16));
    return builder.build();
}

bool HoldsTemporaries(const fs::path& folder) {
    const std::vector<std::string> names = SortedFileNames(folder);
    return std::any_of(names.begin(), names.end(),
                       [](const std::string& name) { return IsTemporaryName(name); });
}

TEST(AbandonedTemporaries, RemovesWhatNoLiveRunHolds) {
    TempDir dir;
    const fs::path folder = dir.path();
    // A killed run's image folder with an image in it, and its unfinished drawing.
    fs::create_directory(folder / ".torvane-Killed");
    WriteFile(folder / ".torvane-Killed" / "photo.bmp", MakeBmp(4, 4));
    WriteFile(folder / ".torvane-Unfini", std::vector<uint8_t>{1, 2, 3});
    // A live run's, made as a run makes them.
    Result<TemporaryPath> liveFolder = CreateTemporaryFolder(folder);
    ASSERT_TRUE(liveFolder);
    Result<TemporaryFile> liveFile = CreateTemporaryFile(folder);
    ASSERT_TRUE(liveFile);
    // The user's own, some of them named much alike.
    WriteFile(folder / "plan.jww", std::vector<uint8_t>{4});
    WriteFile(folder / ".torvane-settings", std::vector<uint8_t>{5});
    fs::create_symlink("plan.jww", folder / ".torvane-Linked");

    EXPECT_EQ(RemoveAbandonedTemporaries(folder, seconds(0)), 2);

    const std::vector<std::string> expected = {
        ".torvane-Linked", ".torvane-settings", fs::path(liveFile->path.path).filename().string(),
        fs::path(liveFolder->path).filename().string(), "plan.jww"};
    std::vector<std::string> sortedExpected = expected;
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(SortedFileNames(folder), sortedExpected);
}

TEST(AbandonedTemporaries, YoungEntriesWaitForTheirOwnerToLockThem) {
    TempDir dir;
    WriteFile(dir.path() / ".torvane-Justmd", std::vector<uint8_t>{1});
    EXPECT_EQ(RemoveAbandonedTemporaries(dir.path()), 0);
    EXPECT_TRUE(fs::exists(dir.path() / ".torvane-Justmd"));
}

class KilledRun : public ConversionFixture {};

TEST_F(KilledRun, NextRunRemovesWhatItLeft) {
    const fs::path first = writeSource("a.jww", DrawingWithImage());
    const fs::path second = writeSource("b.jww", DrawingWithImage());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed while its images are staged and its drawing half written.
        ConversionJob conversion = job();
        conversion.betweenReads = [] { ::raise(SIGKILL); };
        ConvertJwwFile(first, destination_ / "a.jww", conversion);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_TRUE(HoldsTemporaries(destination_)) << "the killed run left nothing to clean";

    ConversionJob conversion = job();
    conversion.abandonedAfter = seconds(0);
    const ConversionOutcome outcome = ConvertJwwFile(second, destination_ / "b.jww", conversion);

    ASSERT_EQ(outcome.kind, OutcomeKind::Converted) << outcome.reason;
    EXPECT_EQ(destinationNames(), (std::vector<std::string>{"b.jww", "photo_jpg.bmp"}));
}

} // namespace
} // namespace torvane::testing
