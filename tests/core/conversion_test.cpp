// SPDX-License-Identifier: MIT
#include "conversion/Conversion.h"

#include "ConversionFixture.h"
#include "ImageFixtures.h"
#include "formats/jww/Jww.h"
#include "images/ImageErrors.h"
#include "support/DrawingBuilder.h"
#include "support/GzipFixture.h"
#include "support/SampleEntities.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

// The samples folder comes from the build through TORVANE_SAMPLES_DIR.
const fs::path kSamples = TORVANE_SAMPLES_DIR;

// Collects every .jww under the samples folder, recursively. If the folder is missing it returns
// an empty list, and the tests that need real drawings skip.
std::vector<fs::path> SampleDrawings() {
    std::vector<fs::path> found;
    if (!fs::is_directory(kSamples))
        return found;
    for (const auto& entry : fs::recursive_directory_iterator(kSamples)) {
        if (entry.path().extension() == ".jww")
            found.push_back(entry.path());
    }
    // Sorting gives a fixed order, since directory iteration order is unspecified.
    std::sort(found.begin(), found.end());
    return found;
}

// Counts the dimensions that carry sxf data with a nonzero mode.
size_t DecomposedDimensions(const EntityStore& store) {
    return std::count_if(store.dimensions.begin(), store.dimensions.end(),
                         [](const Dimension& d) { return d.sxf && d.sxf->mode != 0; });
}

class ConversionTest : public ConversionFixture {
protected:
    // Converts without a ledger, into the destination under the source's file name.
    ConversionOutcome convert(const fs::path& source) {
        ConversionJob conversion = job();
        return ConvertJwwFile(source, destination_ / source.filename(), conversion);
    }
};

// Each sample is converted at each of the four targets, index i giving targets[i]. The result is
// read back and checked against the original.
TEST_F(ConversionTest, RealDrawingsConvertToEveryTargetAndReadBack) {
    std::vector<fs::path> samples = SampleDrawings();
    if (samples.empty())
        GTEST_SKIP() << "no sample drawings beside the project";
    const int32_t targets[] = {600, 420, 351, 300};
    for (const fs::path& sample : samples) {
        JwwDocument original;
        ASSERT_TRUE(ReadJwwFile(original, sample)) << sample;
        for (int targetIndex = 0; targetIndex < 4; ++targetIndex) {
            SCOPED_TRACE(sample.string() + " to " + std::to_string(targets[targetIndex]));
            settings_.targetVersionIndex = targetIndex;
            ConversionOutcome outcome = convert(sample);
            EXPECT_EQ(outcome.result(), kConverted) << outcome.reason;

            JwwDocument back;
            ASSERT_TRUE(ReadJwwFile(back, destination_ / sample.filename())) << back.report.reason;
            // The read-back consumed the whole file.
            EXPECT_EQ(back.report.bytesRead, back.report.fileSize);
            EXPECT_EQ(back.header.version.number(), targets[targetIndex]);
            // The written file holds no Unicode strings.
            EXPECT_EQ(back.report.unicodeStrings, 0u);
            // Below 420, each counted dimension adds 6 entities. For example, 2 such dimensions
            // converted to 351 give 12 more entities than the original.
            size_t extra =
                targets[targetIndex] < 420 ? 6 * DecomposedDimensions(original.entities) : 0;
            EXPECT_EQ(back.entities.size(), original.entities.size() + extra);
            // Counts of these kinds must not change, even where dimensions add entities.
            for (int32_t kind : {kArc, kText, kDimension, kSolid, kBlockInsert})
                EXPECT_EQ(back.entities.countOf(kind), original.entities.countOf(kind));
            ASSERT_EQ(back.blockDefinitions.size(), original.blockDefinitions.size());
            EXPECT_EQ(back.header.memo, original.header.memo);
        }
    }
}

// Two conversions of one source must give identical bytes. A built Unicode drawing holding every
// kind is added, so the test runs even without samples.
TEST_F(ConversionTest, SameDrawingConvertsToIdenticalBytesTwice) {
    std::vector<fs::path> samples = SampleDrawings();
    JwwBuilder builder(700, StringMode::Unicode);
    builder.addEntities(MakeEveryKind(3));
    fs::path built = writeSource("built.jww", builder.build());
    samples.push_back(built);
    for (const fs::path& sample : samples) {
        SCOPED_TRACE(sample);
        ASSERT_NE(convert(sample).result(), kConversionFailed);
        std::vector<uint8_t> first = ReadFile(destination_ / sample.filename());
        ASSERT_NE(convert(sample).result(), kConversionFailed);
        EXPECT_EQ(ReadFile(destination_ / sample.filename()), first);
    }
}

// At index 0 (600), entities, blocks, layers, groups and the two header values must read back
// equal.
TEST_F(ConversionTest, RealDrawingsKeepEveryEntityAndTableValueAt600) {
    std::vector<fs::path> samples = SampleDrawings();
    if (samples.empty())
        GTEST_SKIP() << "no sample drawings beside the project";
    settings_.targetVersionIndex = 0;
    for (const fs::path& sample : samples) {
        SCOPED_TRACE(sample);
        ASSERT_EQ(convert(sample).result(), kConverted);
        JwwDocument original, back;
        ASSERT_TRUE(ReadJwwFile(original, sample));
        ASSERT_TRUE(ReadJwwFile(back, destination_ / sample.filename()));
        EXPECT_EQ(back.entities, original.entities);
        EXPECT_EQ(back.blockDefinitions, original.blockDefinitions);
        EXPECT_EQ(back.layers, original.layers);
        EXPECT_EQ(back.layerGroups, original.layerGroups);
        EXPECT_EQ(back.header.markJumpScale, original.header.markJumpScale);
        EXPECT_EQ(back.header.shiftY, original.header.shiftY);
    }
}

// Versions 350, 300 and 220 are refused with an OldVersion message naming the source. The
// destination keeps {1, 2, 3} with no backup. 351 is the lowest version shown to convert.
TEST_F(ConversionTest, OldVersionsAreRefusedWithoutTouchingTheDestination) {
    for (int32_t version : {350, 300, 220}) {
        SCOPED_TRACE(version);
        JwwBuilder builder(version);
        fs::path source = writeSource("old.jww", builder.build());
        WriteFile(destination_ / "old.jww", std::vector<uint8_t>{1, 2, 3});
        ConversionOutcome outcome = convert(source);
        EXPECT_EQ(outcome.result(), kConversionFailed);
        EXPECT_EQ(outcome.reason,
                  (messages::Message{messages::MessageId::OldVersion, {source.string()}}));
        EXPECT_EQ(destinationNames(), std::vector<std::string>{"old.jww"});
    }
    JwwBuilder builder(351);
    EXPECT_EQ(convert(writeSource("ok.jww", builder.build())).result(), kConverted);
}

// The reason nests CannotOpen with ENOENT inside CannotRead, which names the path. Nothing is
// written.
TEST_F(ConversionTest, MissingSourceFailsSayingWhy) {
    ConversionOutcome outcome = convert(source_ / "missing.jww");
    EXPECT_EQ(outcome.result(), kConversionFailed);
    EXPECT_EQ(outcome.kind, OutcomeKind::CannotOpen);
    EXPECT_EQ(outcome.reason,
              (messages::Message{messages::MessageId::CannotRead,
                                 {(source_ / "missing.jww").string(),
                                  messages::Message{messages::MessageId::CannotOpen,
                                                    {messages::SystemError(ENOENT)}}}}));
    EXPECT_TRUE(destinationNames().empty());
}

// The old a.jww ({1}) replaces the old a.BAK ({2}). The first status message names the source and
// the destination.
TEST_F(ConversionTest, ExistingDestinationBecomesBackupReplacingOlderBackup) {
    JwwBuilder builder(700);
    fs::path source = writeSource("a.jww", builder.build());
    WriteFile(destination_ / "a.jww", std::vector<uint8_t>{1});
    WriteFile(destination_ / "a.BAK", std::vector<uint8_t>{2});
    ASSERT_EQ(convert(source).result(), kConverted);
    EXPECT_EQ(destinationNames(), (std::vector<std::string>{"a.BAK", "a.jww"}));
    EXPECT_EQ(ReadFile(destination_ / "a.BAK"), std::vector<uint8_t>{1});
    EXPECT_EQ(status_.front(),
              (messages::Message{messages::MessageId::Converting,
                                 {source.string(), (destination_ / "a.jww").string()}}));
}

// a.BAK is a non-empty folder, so the backup cannot be made. The conversion fails and a.jww keeps
// {1}.
TEST_F(ConversionTest, BackupThatCannotBeMadeRefusesAndKeepsTheFile) {
    JwwBuilder builder(700);
    fs::path source = writeSource("a.jww", builder.build());
    WriteFile(destination_ / "a.jww", std::vector<uint8_t>{1});
    fs::create_directories(destination_ / "a.BAK" / "inside"); // a folder cannot be replaced
    EXPECT_EQ(convert(source).result(), kConversionFailed);
    EXPECT_EQ(ReadFile(destination_ / "a.jww"), std::vector<uint8_t>{1});
}

// Runs a conversion in a child process whose files may not grow beyond
// `limit` bytes, so that writing fails as on a full disk, even for root.
int ConvertWithFileSizeLimit(ConversionTest& test, const fs::path& source, rlim_t limit,
                             const std::function<ConversionOutcome(const fs::path&)>& convert) {
    // The conversion runs in a forked child so the limit binds only there. SIGXFSZ is ignored, so
    // an oversized write fails instead of killing the child. The child exits with the result code.
    pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit rl{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        ::_exit(convert(source).result());
    }
    (void)test;
    int status = 0;
    ::waitpid(child, &status, 0);
    // Returns the child's exit code, or -1 if it did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// 2000 lines produce output larger than the 20000-byte limit, so writing fails. Only a.jww with
// {7} may remain: no temporary file and no backup.
TEST_F(ConversionTest, FailedWriteLeavesThePreviousFileInPlaceAndNoTemporaryFile) {
    JwwBuilder builder(700);
    for (int i = 0; i < 2000; ++i)
        builder.add(MakeLine(i));
    fs::path source = writeSource("a.jww", builder.build());
    WriteFile(destination_ / "a.jww", std::vector<uint8_t>{7});
    int result = ConvertWithFileSizeLimit(*this, source, 20000,
                                          [this](const fs::path& s) { return convert(s); });
    EXPECT_EQ(result, kConversionFailed);
    EXPECT_EQ(destinationNames(), std::vector<std::string>{"a.jww"});
    EXPECT_EQ(ReadFile(destination_ / "a.jww"), std::vector<uint8_t>{7});
}

// The cut falls 20 bytes into the sixth text, so five texts are read. The output's header
// entityCount must be 5 to match them.
TEST_F(ConversionTest, TruncatedDrawingIsWrittenWithMatchingCounts) {
    JwwBuilder builder(700);
    for (int i = 0; i < 10; ++i)
        builder.add(MakeText(i));
    DrawingLayout layout;
    std::vector<uint8_t> bytes = builder.build(&layout);
    bytes.resize(layout.entityOffsets[5] + 20); // inside the sixth text
    fs::path source = writeSource("cut.jww", bytes);

    ConversionOutcome outcome = convert(source);
    EXPECT_EQ(outcome.result(), kConvertedWithOmissions);
    ASSERT_FALSE(outcome.omissions.empty());
    EXPECT_EQ(outcome.omissions[0].id, messages::MessageId::ReadStopped);
    JwwDocument back;
    ASSERT_TRUE(ReadJwwFile(back, destination_ / "cut.jww"));
    EXPECT_EQ(back.header.entityCount, 5);
    EXPECT_EQ(back.entities.texts.size(), 5u);
}

// é and the emoji have no CP932 form. Each becomes '?', giving 2 replaced characters.
TEST_F(ConversionTest, CharactersWithoutCp932FormAreOmissions) {
    JwwBuilder builder(700, StringMode::Unicode);
    builder.add(MakeText(1, "font", "caf\xC3\xA9 \xF0\x9F\x98\x80")); // é and an emoji
    fs::path source = writeSource("u.jww", builder.build());
    ConversionOutcome outcome = convert(source);
    EXPECT_EQ(outcome.result(), kConvertedWithOmissions);
    EXPECT_EQ(outcome.read.replacedCharacters, 2u);
    JwwDocument back;
    ASSERT_TRUE(ReadJwwFile(back, destination_ / "u.jww"));
    EXPECT_EQ(back.entities.texts[0].text, "caf? ?");
}

// The first drawing carries entities, a block definition and an image, the second nothing. The
// second's output and the fixture's jww_ afterwards show none of the first: no images, and version
// number 0.
TEST_F(ConversionTest, NothingOfTheFirstDrawingReachesTheSecond) {
    JwwBuilder first(700);
    first.addEntities(MakeEveryKind(1));
    BlockDefinition def;
    def.number = 4;
    def.name = "b";
    def.entities.add(MakeLine(2));
    first.addBlockDefinition(def);
    first.addImage("a.png", NoiseBytes(200));
    JwwBuilder second(700);
    ASSERT_EQ(convert(writeSource("1.jww", first.build())).result(), kConverted);
    ASSERT_EQ(convert(writeSource("2.jww", second.build())).result(), kConverted);
    JwwDocument back;
    ASSERT_TRUE(ReadJwwFile(back, destination_ / "2.jww"));
    EXPECT_EQ(back.entities.size(), 0u);
    EXPECT_TRUE(back.blockDefinitions.empty());
    EXPECT_TRUE(jww_.images.entries.empty());
    EXPECT_EQ(jww_.header.version.number(), 0);
}

// The compressed image is written decompressed as plan_jpg.bmp. The text loses its %temp% prefix.
TEST_F(ConversionTest, BoundImageIsExtractedDecompressedAndItsTextRewritten) {
    JwwBuilder builder(700);
    builder.add(MakeText(1, "font", "^@BM%temp%plan_jpg.bmp,100,50"));
    builder.addImage("plan_jpg.bmp.gz", Gzip(MakeBmp(4, 4)));
    fs::path source = writeSource("img.jww", builder.build());
    ConversionOutcome outcome = convert(source);
    ASSERT_EQ(outcome.result(), kConverted) << outcome.reason;
    EXPECT_EQ(destinationNames(), (std::vector<std::string>{"img.jww", "plan_jpg.bmp"}));
    EXPECT_EQ(ReadFile(destination_ / "plan_jpg.bmp"), MakeBmp(4, 4));
    JwwDocument back;
    ASSERT_TRUE(ReadJwwFile(back, destination_ / "img.jww"));
    EXPECT_EQ(back.entities.texts[0].text, "^@BMplan_jpg.bmp,100,50");
}

// Names with path parts, dot names, a drive-like prefix or drawing and backup extensions are all
// skipped. The destination holds only h.jww, and nothing appears in its parent.
TEST_F(ConversionTest, HostileImageNamesWriteNothingOutsideOrOverDrawings) {
    JwwBuilder builder(700);
    for (const char* name : {"../x.bmp", "a/b.bmp", "..", ".", "c:x.bmp", "other.jww", "B.BAK"})
        builder.addImage(name, MakeBmp(4, 4));
    fs::path source = writeSource("h.jww", builder.build());
    ASSERT_EQ(convert(source).result(), kConverted);
    EXPECT_EQ(destinationNames(), std::vector<std::string>{"h.jww"});
    EXPECT_FALSE(fs::exists(dir_.path() / "x.bmp"));
}

// The DataError reaches the caller. Afterwards jww_ has no image entries and bad.jww was never
// written.
TEST_F(ConversionTest, CorruptGzipReachesTheCallerAsDataErrorAndClearsTheList) {
    JwwBuilder builder(700);
    std::vector<uint8_t> gz = Gzip(MakeBmp(8, 8));
    gz[gz.size() / 2] ^= 0xFF;
    builder.addImage("x.bmp.gz", gz);
    fs::path source = writeSource("bad.jww", builder.build());
    try {
        convert(source);
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(), "Data error");
    }
    EXPECT_TRUE(jww_.images.entries.empty());
    EXPECT_FALSE(fs::exists(destination_ / "bad.jww"));
}

} // namespace
} // namespace torvane::testing
