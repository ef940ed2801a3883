// SPDX-License-Identifier: MIT
// Conversion of one figure: refusals, backups, target versions, image texts
// and the outcome, through real files.
#include "ConversionFixture.h"
#include "JwsFixtures.h"

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

class JwsConversionTest : public ConversionFixture {
protected:
    // No ledger is set here; each conversion depends only on the settings that job() takes from
    // the fixture.
    ConversionOutcome convert(const fs::path& source) {
        ConversionJob conversion = job();
        return ConvertJwsFile(source, destination_ / source.filename(), conversion);
    }

    JwsDocument readBack(const std::string& name) {
        JwsDocument back;
        // The reader must have consumed exactly as many bytes as the written file holds, no fewer
        // and none missing.
        EXPECT_TRUE(ReadJwsFile(back, destination_ / name)) << back.report.reason;
        EXPECT_EQ(back.report.bytesRead, back.report.fileSize);
        return back;
    }
};

// What a figure of 6.00 keeps: everything but its version and filler.
TEST_F(JwsConversionTest, FigureConvertedTo600ReadsBackAsTheOriginal) {
    // The original is read through the same reader in both modes, so both the ANSI and the Unicode
    // source must read back equal to it.
    for (StringMode strings : {StringMode::Ansi, StringMode::Unicode}) {
        SCOPED_TRACE(strings == StringMode::Ansi ? "ANSI" : "Unicode");
        JwsBuilder b = SmallFigure(700, strings);
        // "図" in the file's own form; held as CP932 either way.
        const std::string figure = strings == StringMode::Ansi ? "\x90\x7D" : "図";
        // The text begins with the character rather than "^@BM", so the image-text rules leave it
        // alone and it must read back unchanged.
        b.add(MakeText(50, figure, figure + " ^@BM%temp"));
        fs::path source = writeSource("fig.jws", b.build());
        JwsDocument original;
        ASSERT_TRUE(ReadJwsFile(original, source));

        settings_.targetVersionIndex = 0;
        ConversionOutcome outcome = convert(source);
        ASSERT_EQ(outcome.result(), kConverted) << outcome.reason;
        std::vector<uint8_t> bytes = ReadFile(destination_ / "fig.jws");
        EXPECT_TRUE(std::all_of(bytes.begin() + 7, bytes.begin() + 200,
                                [](uint8_t byte) { return byte == 0x2E; }));

        JwsDocument back = readBack("fig.jws");
        EXPECT_EQ(back.header.version.number(), 600);
        // The version is copied back from the original, so the header comparison then checks every
        // other field.
        back.header.version = original.header.version;
        EXPECT_EQ(back.header, original.header);
        EXPECT_EQ(back.layerGroups, original.layerGroups);
        EXPECT_EQ(back.entities, original.entities);
        EXPECT_EQ(back.blockDefinitions, original.blockDefinitions);
        // No Unicode strings are read back: the 6.00 output holds its strings as CP932 even when
        // the source held Unicode.
        EXPECT_EQ(back.report.unicodeStrings, 0u);
    }
}

TEST_F(JwsConversionTest, TargetIndexSelectsTheWrittenVersion) {
    struct Case {
        int32_t jver, version;
    };
    JwsBuilder b(700);
    b.add(MakeLine(1));
    fs::path source = writeSource("fig.jws", b.build());
    for (Case c :
         {Case{0, 600}, Case{1, 420}, Case{2, 351}, Case{3, 351}, Case{9, 351}, Case{-1, 351}}) {
        SCOPED_TRACE(c.jver);
        settings_.targetVersionIndex = c.jver;
        ASSERT_EQ(convert(source).result(), kConverted);
        JwsDocument back = readBack("fig.jws");
        EXPECT_EQ(back.header.version.number(), c.version);
        // The line, width included, must come back as built whichever version was written.
        EXPECT_EQ(back.entities.lines.at(0), MakeLine(1)); // the line width included
    }
}

TEST_F(JwsConversionTest, OldFiguresAreReadButRefused) {
    for (int32_t version : {350, 300}) {
        SCOPED_TRACE(version);
        JwsBuilder b(version);
        b.add(MakeLine(1));
        fs::path source = writeSource("old.jws", b.build());
        JwsDocument read;
        // The reader accepts 350 and 300; only the conversion refuses them.
        EXPECT_TRUE(ReadJwsFile(read, source)); // refusing is the conversion's decision

        // An existing destination of three bytes must survive the refusal with no backup made:
        // "old.jws" stays the only name in the folder.
        WriteFile(destination_ / "old.jws", std::vector<uint8_t>{1, 2, 3});
        ConversionOutcome outcome = convert(source);
        EXPECT_EQ(outcome.result(), kConversionFailed);
        EXPECT_TRUE(outcome.refused());
        EXPECT_EQ(outcome.reason,
                  (messages::Message{messages::MessageId::OldVersion, {source.string()}}));
        EXPECT_EQ(status_.back(), outcome.reason);
        EXPECT_EQ(destinationNames(), std::vector<std::string>{"old.jws"});
    }
    // 351, the oldest version this test converts, succeeds where 350 was refused.
    JwsBuilder b(351);
    b.add(MakeLine(1));
    EXPECT_EQ(convert(writeSource("ok.jws", b.build())).result(), kConverted);
}

TEST_F(JwsConversionTest, MissingSourceFailsSayingWhy) {
    // No file of that name is written, so opening fails with ENOENT, the reason nests the open
    // error inside the read error, and nothing appears in the destination.
    ConversionOutcome outcome = convert(source_ / "missing.jws");
    EXPECT_EQ(outcome.result(), kConversionFailed);
    EXPECT_EQ(outcome.kind, OutcomeKind::CannotOpen);
    EXPECT_EQ(outcome.reason,
              (messages::Message{messages::MessageId::CannotRead,
                                 {(source_ / "missing.jws").string(),
                                  messages::Message{messages::MessageId::CannotOpen,
                                                    {messages::SystemError(ENOENT)}}}}));
    EXPECT_TRUE(destinationNames().empty());
}

TEST_F(JwsConversionTest, FigureWithoutEntitiesIsRefusedEvenWithBlockDefinitions) {
    JwsBuilder b(700);
    EntityStore inner;
    inner.add(MakeLine(1));
    // Both block definitions hold a line, yet the figure itself has no entities, and that alone
    // makes it nothing to convert.
    b.addBlockDefinition(MakeBlockDefinition(1, "a", inner));
    b.addBlockDefinition(MakeBlockDefinition(2, "b", inner));
    fs::path source = writeSource("empty.jws", b.build());
    // The one-byte file already there must be left as the only name, with no backup made.
    WriteFile(destination_ / "empty.jws", std::vector<uint8_t>{1});

    ConversionOutcome outcome = convert(source);
    EXPECT_EQ(outcome.result(), kConversionFailed);
    EXPECT_TRUE(outcome.refused());
    EXPECT_EQ(outcome.reason, (messages::Message{messages::MessageId::NothingToConvert, {}}));
    EXPECT_EQ(status_.back(), outcome.reason);
    EXPECT_EQ(destinationNames(), std::vector<std::string>{"empty.jws"});
}

// Rewritten by the image-text rules first (here with re-encoding to BMP),
// then shortened by the figure writer when no comma made it a bound image.
TEST_F(JwsConversionTest, ImageTextsAreRewrittenInTextsAndBlocksButNotInDimensions) {
    // With re-encoding on and format 1, a "_JPG" name is rewritten to end in ".bmp", so
    // "Site_JPG.bmp" becomes "Site.bmp".
    settings_.reencodeImages = 1;
    settings_.imageFormat = 1;
    const std::string bound = "^@BM%temp%Site_JPG.bmp,100,50";
    JwsBuilder b(700);
    b.add(MakeText(1, "f", bound));
    // Without a comma this text is not a bound image, so only the figure writer's shortening
    // applies: "%temp%" is dropped, giving "^@BMplain.bmp".
    b.add(MakeText(2, "f", "^@BM%temp%plain.bmp"));
    Dimension dimension = InRangeEveryKind(1).dimensions.at(0);
    // A dimension's text in the same bound form must come through untouched.
    dimension.text.text = bound;
    b.add(dimension);
    EntityStore inner;
    inner.add(MakeText(3, "f", bound));
    b.addBlockDefinition(MakeBlockDefinition(1, "blk", inner));
    fs::path source = writeSource("img.jws", b.build());

    ASSERT_EQ(convert(source).result(), kConverted);
    JwsDocument back = readBack("img.jws");
    EXPECT_EQ(back.entities.texts.at(0).text, "^@BMSite.bmp,100,50");
    EXPECT_EQ(back.entities.texts.at(1).text, "^@BMplain.bmp");
    EXPECT_EQ(back.entities.dimensions.at(0).text.text, bound);
    EXPECT_EQ(back.blockDefinitions.at(0).entities.texts.at(0).text, "^@BMSite.bmp,100,50");
}

TEST_F(JwsConversionTest, ExistingDestinationBecomesBackup) {
    JwsBuilder b(700);
    b.add(MakeLine(1));
    fs::path source = writeSource("a.jws", b.build());
    WriteFile(destination_ / "a.jws", std::vector<uint8_t>{1});
    // The old backup holding 2 is replaced by the old destination holding 1, and no third file
    // appears.
    WriteFile(destination_ / "a.BAK", std::vector<uint8_t>{2});
    ASSERT_EQ(convert(source).result(), kConverted);
    EXPECT_EQ(destinationNames(), (std::vector<std::string>{"a.BAK", "a.jws"}));
    EXPECT_EQ(ReadFile(destination_ / "a.BAK"), std::vector<uint8_t>{1});
    // The first status message names the source and the destination path.
    EXPECT_EQ(status_.front(),
              (messages::Message{messages::MessageId::Converting,
                                 {source.string(), (destination_ / "a.jws").string()}}));
}

TEST_F(JwsConversionTest, BackupThatCannotBeMadeRefusesAndKeepsTheFile) {
    JwsBuilder b(700);
    b.add(MakeLine(1));
    fs::path source = writeSource("a.jws", b.build());
    WriteFile(destination_ / "a.jws", std::vector<uint8_t>{1});
    // The backup cannot be made, so the conversion fails with BackupFailed rather than a refusal,
    // and the old destination keeps its one byte.
    fs::create_directories(destination_ / "a.BAK" / "inside"); // a folder cannot be replaced
    ConversionOutcome outcome = convert(source);
    EXPECT_EQ(outcome.result(), kConversionFailed);
    EXPECT_FALSE(outcome.refused());
    EXPECT_EQ(outcome.kind, OutcomeKind::BackupFailed);
    EXPECT_EQ(outcome.reason.id, messages::MessageId::BackupFailed);
    EXPECT_EQ(ReadFile(destination_ / "a.jws"), std::vector<uint8_t>{1});
}

TEST_F(JwsConversionTest, TruncatedFigureIsWrittenWithMatchingCounts) {
    JwsBuilder b(700);
    for (int i = 0; i < 10; ++i)
        b.add(MakeText(i));
    FigureLayout layout;
    // The layout records where each entity starts; 20 bytes past the sixth entity's start cuts off
    // that text and everything after it.
    std::vector<uint8_t> bytes = b.build(&layout);
    bytes.resize(layout.entityOffsets[5] + 20); // inside the sixth text
    fs::path source = writeSource("cut.jws", bytes);

    ConversionOutcome outcome = convert(source);
    EXPECT_EQ(outcome.result(), kConvertedWithOmissions);
    ASSERT_FALSE(outcome.omissions.empty());
    EXPECT_EQ(outcome.omissions[0].id, messages::MessageId::ReadStopped);
    JwsDocument back = readBack("cut.jws");
    // Only the five complete texts survive, the header's count is rewritten to 5 to match, and no
    // block definitions follow.
    EXPECT_EQ(back.header.entityCount, 5);
    EXPECT_EQ(back.entities.texts.size(), 5u);
    EXPECT_EQ(back.header.blockDefinitionCount, 0);
}

TEST_F(JwsConversionTest, CharactersWithoutCp932FormAreOmissions) {
    JwsBuilder b(700, StringMode::Unicode);
    // The UTF-8 bytes C3 A9 form one character with no CP932 form; it is written as "?" and
    // counted once, which makes the result a conversion with omissions.
    b.add(MakeText(1, "font", "caf\xC3\xA9"));
    ConversionOutcome outcome = convert(writeSource("u.jws", b.build()));
    EXPECT_EQ(outcome.result(), kConvertedWithOmissions);
    EXPECT_EQ(outcome.read.replacedCharacters, 1u);
    EXPECT_EQ(readBack("u.jws").entities.texts.at(0).text, "caf?");
}

TEST_F(JwsConversionTest, FigureIsClearedAfterTheConversion) {
    ASSERT_EQ(convert(writeSource("1.jws", SmallFigure(700).build())).result(), kConverted);
    // jws_ is the fixture's document that the conversion fills; afterwards its header is back to
    // default and its entity and block lists are empty.
    EXPECT_EQ(jws_.header, JwsHeader{});
    EXPECT_EQ(jws_.entities.size(), 0u);
    EXPECT_TRUE(jws_.blockDefinitions.empty());

    JwsBuilder second(700);
    second.add(MakeLine(1));
    ASSERT_EQ(convert(writeSource("2.jws", second.build())).result(), kConverted);
    JwsDocument back = readBack("2.jws");
    EXPECT_EQ(back.entities.size(), 1u);
    EXPECT_TRUE(back.blockDefinitions.empty());
    // The second figure must carry over nothing from the first: one entity, no blocks and leading
    // values that are default-constructed.
    EXPECT_EQ(back.header.leading, (std::array<OpaqueValue, 2>{}));
}

} // namespace
} // namespace torvane::testing
