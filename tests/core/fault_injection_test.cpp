// SPDX-License-Identifier: MIT
// Conversions into folders that fail under them: a full or read-only file
// system, a folder that vanishes, a source that is gone. Each leaves the
// documented result, no temporary file, and the previous file as it was. The file-system cases need
// a small tmpfs and skip where this process may not mount one.
#include "conversion/Conversion.h"
#include "support/DrawingBuilder.h"
#include "support/MessageChecks.h"
#include "support/SampleEntities.h"
#include "support/SmallFileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

class FaultInjection : public ::testing::Test {
protected:
    void SetUp() override {
        // The source holds 3000 text entities, which the full-disk case depends on for an output
        // that will not fit in 64 KiB.
        JwwBuilder builder(700);
        for (int i = 0; i < 3000; ++i)
            builder.add(MakeText(i, "font", "some text of a drawing"));
        source_ = dir_.path() / "a.jww";
        WriteFile(source_, builder.build());
    }

    // Points the settings at the folder, with a trailing slash, and converts into a file of the
    // same name as the source there. Each call uses fresh documents. The status sink runs for each
    // message, which lets a test act in the middle of a conversion.
    ConversionOutcome convert(const fs::path& folder, StatusSink status = nullptr) {
        settings_.destinationFolder = folder.string() + "/";
        JwwDocument jww;
        JwsDocument jws;
        ConversionJob job{settings_, jww, std::move(status), nullptr, jws, nullptr};
        return ConvertJwwFile(source_, folder / "a.jww", job);
    }

    static std::vector<std::string> Names(const fs::path& folder) {
        return SortedFileNames(folder);
    }

    TempDir dir_;
    fs::path source_;
    Settings settings_;
};

TEST_F(FaultInjection, FullDiskFailsAndLeavesThePreviousFileInPlace) {
    // A 64 KiB tmpfs, mounted at the folder used below.
    SmallFileSystem disk(dir_.path() / "disk", 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    fs::path folder = dir_.path() / "disk";
    // An older destination that must come through the failure byte for byte.
    WriteFile(folder / "a.jww", std::vector<uint8_t>{1, 2, 3});

    ConversionOutcome outcome = convert(folder);
    EXPECT_EQ(outcome.result(), kConversionFailed);
    EXPECT_EQ(outcome.kind, OutcomeKind::WriteFailed);
    EXPECT_TRUE(messages::Holds(outcome.reason, messages::SystemError(ENOSPC))) << outcome.reason;
    // Only the old file is listed, so no temporary file was left behind.
    EXPECT_EQ(Names(folder), std::vector<std::string>{"a.jww"});
    EXPECT_EQ(ReadFile(folder / "a.jww"), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(FaultInjection, ReadOnlyDestinationRefusesAndTouchesNothing) {
    SmallFileSystem disk(dir_.path() / "ro", 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    fs::path folder = dir_.path() / "ro";
    WriteFile(folder / "a.jww", std::vector<uint8_t>{4});
    WriteFile(folder / "a.BAK", std::vector<uint8_t>{5});
    // Made read-only after both files are written, so both can be checked afterwards as unchanged.
    ASSERT_TRUE(disk.makeReadOnly());

    EXPECT_EQ(convert(folder).result(), kConversionFailed);
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"a.BAK", "a.jww"}));
    EXPECT_EQ(ReadFile(folder / "a.jww"), std::vector<uint8_t>{4});
    EXPECT_EQ(ReadFile(folder / "a.BAK"), std::vector<uint8_t>{5});
}

TEST_F(FaultInjection, DestinationVanishingDuringTheConversionFails) {
    fs::path folder = dir_.makeFolder("gone");
    ConversionOutcome outcome =
        convert(folder, [&](const messages::Message&) { fs::remove_all(folder); });
    EXPECT_EQ(outcome.result(), kConversionFailed);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"a.jww"}); // the source only
}

TEST_F(FaultInjection, SourceDeletedAfterListingFailsSayingWhy) {
    fs::path folder = dir_.makeFolder("out");
    // With the source gone, opening it fails with ENOENT and nothing is written to the folder.
    fs::remove(source_);
    ConversionOutcome outcome = convert(folder);
    EXPECT_EQ(outcome.result(), kConversionFailed);
    EXPECT_EQ(outcome.kind, OutcomeKind::CannotOpen);
    EXPECT_TRUE(messages::Holds(outcome.reason, messages::SystemError(ENOENT))) << outcome.reason;
    EXPECT_TRUE(Names(folder).empty());
}

} // namespace
} // namespace torvane::testing
