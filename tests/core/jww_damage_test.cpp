// SPDX-License-Identifier: MIT
// Truncated, damaged and hostile drawings: the reader fails cleanly, keeps
// what it read in full and never allocates for what the file cannot hold.
#include "JwwReadFixture.h"
#include "formats/archive/EntityReader.h"
#include "support/MessageChecks.h"
#include "support/SampleEntities.h"

namespace torvane {
namespace {

using namespace torvane::testing;
namespace fs = std::filesystem;

// Adds nothing to JwwReadTest, so these cases use its document `doc`, its temporary folder `dir`
// and its `read` helper unchanged.
class JwwDamageTest : public JwwReadTest {};

// A small but complete drawing: entities of every kind, block definitions
// (one with the time-stamp extension) and, from 7.00 on, images.
std::vector<uint8_t> SmallCompleteDrawing(int32_t version, StringMode strings) {
    // The drawing is built so that a truncation can land inside each part the reader visits:
    // header strings, a named layer, one entity of every kind, two block definitions and, for
    // version 700 and later, three images.
    JwwBuilder b(version, strings);
    b.header.values.memo = "memo";
    b.header.layers[0].name = "L0";
    b.addEntities(MakeEveryKind(1));
    BlockDefinition def;
    def.number = 1;
    def.timeStamp = -1;
    def.name = "block";
    def.entities.add(MakeLine(30));
    def.entities.add(MakeText(31));
    b.addBlockDefinition(def);
    // The same definition is added a second time with a new number and a time stamp of 5 instead
    // of -1, so both time-stamp cases occur in one file.
    def.number = 2;
    def.timeStamp = 5;
    b.addBlockDefinition(def);
    if (version >= 700) {
        // The image bytes count upward and wrap past 255, so byte 299 holds 43, and any shifted or
        // dropped byte shows up in the data.
        std::vector<uint8_t> data(300);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i);
        b.addImage("a.bmp", data);
        // An image with an empty name and no data puts the zero-length case into every truncation
        // run.
        b.addImage("", {});
        b.addImage("b.bmp.gz", {1, 2, 3});
    }
    // The image name ends in ".gz" but its data is three plain bytes, so this entry is not a real
    // compressed stream.
    return b.build();
}

// Reads every prefix of `bytes`, from the whole file down to nothing.
void ExpectEveryTruncationFailsCleanly(const std::vector<uint8_t>& bytes, const fs::path& file,
                                       const fs::path& destination) {
    // The whole file is read once before any truncation. A failure inside the loop can then only
    // come from the missing bytes, not from a bad drawing.
    WriteFile(file, bytes);
    JwwDocument doc;
    doc.images.destinationFolder = destination.string() + "/";
    const JwwReadOptions both{true, true, {}};
    ASSERT_TRUE(ReadJwwFile(doc, file, both)) << doc.report.reason;
    // `length-- > 0` tests the old value and then decrements it. A 1000-byte file is therefore
    // tried at lengths 999 down to 0, and the full size is left to the read above. The same `doc`
    // is reused on every pass, which relies on each read starting from a cleared document.
    for (size_t length = bytes.size(); length-- > 0;) {
        fs::resize_file(file, length);
        // The same options are used as for the full read, so a truncation can also fall inside the
        // image section.
        bool complete = ReadJwwFile(doc, file, both);
        ASSERT_FALSE(complete) << "length " << length;
        ASSERT_FALSE(doc.report.complete) << "length " << length;
        // Neither the stop offset nor the count of bytes read may point past the shortened file.
        ASSERT_LE(doc.report.stopOffset, length) << "length " << length;
        ASSERT_LE(doc.report.bytesRead, length) << "length " << length;
        // Only two stop kinds count as a clean failure: data ending inside a record, or a string
        // whose length runs past the end.
        const messages::MessageId stop = messages::StopKind(doc.report.reason);
        ASSERT_TRUE(stop == messages::MessageId::UnexpectedEnd ||
                    stop == messages::MessageId::StringPastEnd)
            << "length " << length << ": " << doc.report.reason;
        // The reader may keep fewer entities than the header declares, but never more, and at most
        // the two block definitions that were written.
        ASSERT_LE(doc.entities.size(), static_cast<size_t>(doc.header.entityCount))
            << "length " << length;
        ASSERT_LE(doc.blockDefinitions.size(), 2u) << "length " << length;
    }
}

TEST_F(JwwDamageTest, EveryTruncationOfAVersion7DrawingFailsCleanly) {
    // Version 700 is tried with both string encodings, because the string layout differs between
    // them.
    for (StringMode mode : {StringMode::Ansi, StringMode::Unicode}) {
        ExpectEveryTruncationFailsCleanly(SmallCompleteDrawing(700, mode),
                                          path = dir.path() / "t.jww", dir.makeFolder("dest"));
    }
}

// Version 351 is below 700, so this drawing has no image section.
TEST_F(JwwDamageTest, EveryTruncationOfAVersion351DrawingFailsCleanly) {
    ExpectEveryTruncationFailsCleanly(SmallCompleteDrawing(351, StringMode::Ansi),
                                      dir.path() / "t.jww", dir.makeFolder("dest"));
}

TEST_F(JwwDamageTest, HugeBlockDefinitionCountDoesNotAllocateForIt) {
    JwwBuilder b(600);
    // The header claims 0xFFFFFFFF block definitions, but only one follows.
    b.blockDefinitionCountOverride = 0xFFFFFFFFu;
    BlockDefinition def;
    def.name = "only";
    b.addBlockDefinition(def);
    std::vector<uint8_t> bytes = b.build();
    EXPECT_FALSE(read(bytes));
    // The stored count is signed, so 0xFFFFFFFF reads back as -1.
    EXPECT_EQ(doc.header.blockDefinitionCount, -1);
    // No more entries than definitions of the smallest size could fit.
    EXPECT_LE(doc.blockDefinitions.size(), 1u);
    // The one definition that is fully present is kept with its name, even though the read as a
    // whole fails.
    ASSERT_EQ(doc.blockDefinitions.size(), 1u);
    EXPECT_EQ(doc.blockDefinitions[0].name, "only");
}

// Each block definition takes a few hundred bytes in memory but only about
// thirty in the file: a file of nothing else must end with an error before
// the read holds more than twice its size plus 32 MiB.
TEST_F(JwwDamageTest, TinyBlockDefinitionsStopBeforeExceedingTheMemoryLimit) {
    JwwBuilder b(600);
    // 250,000 empty definitions, written the same way each time.
    for (int i = 0; i < 250'000; ++i)
        b.addBlockDefinition(BlockDefinition{});
    std::vector<uint8_t> bytes = b.build();
    EXPECT_FALSE(read(bytes));
    EXPECT_EQ(messages::StopKind(doc.report.reason), messages::MessageId::BlockDefinitionsTooLarge)
        << doc.report.reason;
    EXPECT_GT(doc.blockDefinitions.size(), 0u);
    // This checks capacity rather than size, because vector growth can reserve room beyond the
    // entries it has kept.
    EXPECT_LT(doc.blockDefinitions.capacity() * sizeof(BlockDefinition),
              archive::ReadMemoryLimit(bytes.size()));
}

// This is the opposite case to the test above: 5000 definitions that each hold a line stay under
// the memory limit and must read in full.
TEST_F(JwwDamageTest, ThousandsOfSmallBlockDefinitionsReadCompletely) {
    JwwBuilder b(600);
    BlockDefinition def;
    def.entities.add(MakeLine(1));
    for (int i = 0; i < 5'000; ++i)
        b.addBlockDefinition(def);
    EXPECT_TRUE(read(b.build())) << doc.report.reason;
    EXPECT_EQ(doc.blockDefinitions.size(), 5'000u);
}

TEST_F(JwwDamageTest, BillionsOfEntitiesInATinyFileFail) {
    JwwBuilder b(700);
    // The claimed count, 3,000,000,000, is larger than any int32, while only two lines follow.
    // Both lines must still be kept.
    b.entityCountOverride = 3000000000u;
    b.add(MakeLine(1));
    b.add(MakeLine(2));
    std::vector<uint8_t> bytes = b.build();
    EXPECT_FALSE(read(bytes));
    EXPECT_EQ(doc.entities.lines.size(), 2u);
    EXPECT_LE(doc.report.stopOffset, bytes.size());
}

TEST_F(JwwDamageTest, MemoClaimingFourGigabytesFails) {
    JwwBuilder b(700);
    ByteWriter memo;
    // A one-byte length of 0xFF escapes to a two-byte length, and its 0xFFFF escapes to a
    // four-byte length. Here that length is 4294967295.
    memo.u8(0xFF);
    memo.u16(0xFFFF);
    memo.u32(0xFFFFFFFFu);
    b.header.rawMemo = memo.take();
    EXPECT_FALSE(read(b.build()));
    EXPECT_EQ(doc.header.version.number(), 700);
    EXPECT_EQ(doc.report.stopOffset, 12u);
    // The reason nests the string failure, with the claimed length, inside a header-section
    // message that names the memo.
    EXPECT_EQ(
        doc.report.reason,
        (messages::Message{messages::MessageId::InHeaderSection,
                           {messages::Message{messages::MessageId::StringPastEnd, {"4294967295"}},
                            messages::Message{messages::MessageId::SectionMemo, {}}}}));
}

TEST_F(JwwDamageTest, TextClaimingTwoGigaUnitsFails) {
    JwwBuilder b(700, StringMode::Unicode);
    b.add(MakeLine(1));
    ByteWriter text;
    text.newClassTag("CDataMoji", 700);
    WriteRecord(text, RecordFormat{700, StringMode::Unicode}, MakeText(2, "", ""));
    std::vector<uint8_t> damaged = text.take();
    // The last four bytes are removed so that the hostile string below can take the place of the
    // empty one.
    damaged.resize(damaged.size() - 4); // the empty text string FF FE FF 00
    ByteWriter claim;
    claim.raw(damaged);
    claim.u8(0xFF);
    // FF FE FF marks a Unicode string. The length 0xFFFF then escapes to a four-byte count of
    // 0x7FFFFFFF units.
    claim.u16(0xFFFE);
    claim.u8(0xFF);
    claim.u16(0xFFFF);
    claim.u32(0x7FFFFFFFu);
    b.addRawEntityBytes(claim.bytes());
    // A count of two makes the reader expect the line and then the damaged text.
    b.entityCountOverride = 2;
    DrawingLayout layout;
    EXPECT_FALSE(read(b.build(&layout)));
    EXPECT_EQ(doc.entities.lines.size(), 1u);
    EXPECT_TRUE(doc.entities.texts.empty());
    // The damaged text runs right up to the block list. So `blockListOffset - claim.size()` is
    // where the text record starts, and adding `damaged.size()` lands on its string's length
    // prefix, which is where the read must stop.
    EXPECT_EQ(doc.report.stopOffset, layout.blockListOffset - claim.size() + damaged.size());
}

TEST_F(JwwDamageTest, OverlongClassNameFailsCleanly) {
    JwwBuilder b(700);
    b.add(MakeLine(1));
    ByteWriter tag;
    // The class tag carries a 3000-character name.
    tag.newClassTag(std::string(3000, 'X'), 700);
    b.addRawEntityBytes(tag.bytes());
    b.entityCountOverride = 2;
    DrawingLayout layout;
    std::vector<uint8_t> bytes = b.build(&layout);
    EXPECT_FALSE(read(bytes));
    EXPECT_EQ(doc.entities.size(), 1u);
    // The stop is at the start of the tag, so nothing of the second entity is kept.
    EXPECT_EQ(doc.report.stopOffset, layout.blockListOffset - tag.size());
    // The two numbers give the failing entity's position and the declared count: the second of
    // two.
    EXPECT_EQ(doc.report.reason,
              (messages::Message{
                  messages::MessageId::InEntity,
                  {messages::Message{messages::MessageId::ClassNameTooLong, {"3000"}}, "2", "2"}}));
}

TEST_F(JwwDamageTest, ReadingASecondFileLeavesNothingOfTheFirst) {
    // One document is reused for every read below, so anything the second read fails to reset
    // would still be visible.
    doc.images.destinationFolder = dir.makeFolder("dest").string() + "/";
    JwwBuilder first(700, StringMode::Unicode);
    first.header.values.memo = "first";
    first.header.values.maxLineWidth = 5;
    // A header field, a colour name, entities, a block definition and an image are all set, so
    // each one can be checked for being cleared.
    first.header.extendedColors[3].name = "colour";
    first.addEntities(MakeEveryKind(1));
    BlockDefinition def;
    def.name = "block";
    def.entities.add(MakeLine(1));
    first.addBlockDefinition(def);
    first.addImage("a.bmp", {1, 2, 3});
    ASSERT_TRUE(read(first.build(), {true, true, {}})) << doc.report.reason;
    ASSERT_EQ(doc.images.entries.size(), 1u);
    // The count of Unicode strings is part of the report, so it must be reset along with the
    // document.
    ASSERT_GT(doc.report.unicodeStrings, 0u);

    // An empty version-351 drawing, whose fields all differ from the first file.
    JwwBuilder second(351);
    ASSERT_TRUE(read(second.build(), {true, true, {}})) << doc.report.reason;
    EXPECT_EQ(doc.header.version.number(), 351);
    EXPECT_EQ(doc.header.memo, "");
    EXPECT_EQ(doc.header.maxLineWidth, 0);
    EXPECT_EQ(doc.extendedColors[3].name, "");
    EXPECT_EQ(doc.entities.size(), 0u);
    EXPECT_EQ(doc.entities.lines.size(), 0u);
    EXPECT_TRUE(doc.blockDefinitions.empty());
    EXPECT_TRUE(doc.images.entries.empty());
    EXPECT_EQ(doc.header.entityCount, 0);
    EXPECT_EQ(doc.report.unicodeStrings, 0u);

    // A failed read after a good one starts from a cleared document as well.
    ASSERT_TRUE(read(first.build(), {true, true, {}}));
    // Only the first 100 bytes of the small second file are kept, which forces a failed read.
    std::vector<uint8_t> truncated = second.build();
    truncated.resize(100);
    EXPECT_FALSE(read(truncated));
    EXPECT_EQ(doc.header.memo, "");
    EXPECT_EQ(doc.entities.size(), 0u);
    EXPECT_TRUE(doc.blockDefinitions.empty());
    EXPECT_TRUE(doc.images.entries.empty());
    EXPECT_EQ(doc.report.unicodeStrings, 0u);
}

} // namespace
} // namespace torvane
