// SPDX-License-Identifier: MIT
// Reading figures: the header, the version conditions of the entity records,
// the class numbering shared with the block definitions, and what a read that
// stops early leaves in the document.
#include "JwsFixtures.h"
#include "JwwReadFixture.h"
#include "support/MessageChecks.h"

namespace torvane::testing {
namespace {

// Reads figures built by JwsBuilder and compares what ReadJwsFile puts into a JwsDocument with
// what went in. The header is traced by offset: a seven-byte signature, filler up to 200, the
// version at 200, further header values up to 452, a 16-bit entity count at 452, and a
// block-definition count after the entity list. The version decides which entity fields are
// present, and the block-definition list shares class numbering with the entity list. A read that
// stops keeps everything read in full and leaves the rest cleared.
class JwsReaderTest : public JwsFileTest {};

TEST_F(JwsReaderTest, HeaderWithTwoZeroCountsReadsCompletely) {
    JwsBuilder b(700);
    FillHeader(b.header, 3);
    b.trailingBytes = {1, 2, 3}; // after the block definitions: never read
    ASSERT_TRUE(read(b.build())) << doc.report.reason;

    EXPECT_TRUE(doc.report.complete);
    // The 452 header bytes plus the two 16-bit zero counts give 456; the three trailing bytes only
    // add to the file size of 459.
    EXPECT_EQ(doc.report.bytesRead, 456u);
    EXPECT_EQ(doc.report.fileSize, 459u);
    EXPECT_EQ(std::string(doc.header.signature.begin(), doc.header.signature.end()), "JwsData");
    EXPECT_EQ(doc.header.version.number(), 700);
    EXPECT_EQ(doc.header.leading, b.header.leading);
    EXPECT_EQ(doc.header.integers, b.header.integers);
    EXPECT_EQ(doc.header.trailing, b.header.trailing);
    ASSERT_EQ(doc.layerGroups.size(), 16u);
    // With no entities, each of the 16 layer groups holds only the scale read from the header, and
    // every other field keeps its default.
    for (size_t g = 0; g < 16; ++g) {
        LayerGroup expected;
        expected.scale = b.header.scales[g];
        EXPECT_EQ(doc.layerGroups[g], expected) << g;
    }
    EXPECT_EQ(doc.header.entityCount, 0);
    EXPECT_EQ(doc.header.blockDefinitionCount, 0);
    EXPECT_EQ(doc.entities.size(), 0u);
    EXPECT_TRUE(doc.blockDefinitions.empty());
}

TEST_F(JwsReaderTest, SignatureIsKeptAsReadWithoutBeingChecked) {
    // The reader stores the signature bytes as found and goes on, so a drawing signature still
    // yields the one line.
    JwsBuilder b(600);
    b.header.signature = "JwwData";
    b.add(MakeLine(1));
    ASSERT_TRUE(read(b.build()));
    EXPECT_EQ(std::string(doc.header.signature.begin(), doc.header.signature.end()), "JwwData");
    EXPECT_EQ(doc.entities.size(), 1u);
}

// Where a short file ends decides which fields it filled; the rest stay cleared.
TEST_F(JwsReaderTest, FieldsBeyondTheEndOfAShortFileStayCleared) {
    struct Case {
        size_t length;
        uint64_t stopOffset; // where the field that could not be read begins
        int32_t version;
        bool scalesRead;
    };
    JwsBuilder b(700);
    FillHeader(b.header, 2);
    const std::vector<uint8_t> bytes = b.build();
    // Stop offsets follow the layout. Six bytes end inside the signature at 0, 199 end in the
    // filler that starts at 7, and 203 end in the version at 200. A file of 451 bytes ends in the
    // tenth trailing value at 444, and 453 ends in the entity count at 452. The version is kept
    // only from 204 bytes on, and the last trailing value only from 452.
    for (Case c : {Case{6, 0, 0, false}, Case{199, 7, 0, false}, Case{203, 200, 0, false},
                   Case{204, 204, 700, false}, Case{451, 444, 700, true}, Case{453, 452, 700, true},
                   Case{454, 454, 700, true}}) {
        SCOPED_TRACE(c.length);
        EXPECT_FALSE(read({bytes.begin(), bytes.begin() + static_cast<long>(c.length)}));
        EXPECT_EQ(doc.report.stopOffset, c.stopOffset);
        EXPECT_EQ(doc.header.version.number(), c.version);
        EXPECT_EQ(doc.layerGroups[15].scale, c.scalesRead ? b.header.scales[15] : 0.0);
        EXPECT_EQ(doc.header.trailing[9], c.length >= 452 ? b.header.trailing[9] : OpaqueValue{});
        EXPECT_EQ(doc.header.entityCount, 0);
        EXPECT_EQ(messages::StopKind(doc.report.reason), messages::MessageId::UnexpectedEnd)
            << doc.report.reason;
    }
    // Ending right after a zero entity count: no block-definition count.
    read({bytes.begin(), bytes.begin() + 454});
    EXPECT_EQ(doc.report.reason,
              (messages::Message{messages::MessageId::InBlockDefinitionCount,
                                 {messages::Message{messages::MessageId::UnexpectedEnd, {}}}}));
}

TEST_F(JwsReaderTest, VersionDecidesLineWidthAndSxfPart) {
    struct Case {
        int32_t version;
        bool lineWidth, sxfPart;
    };
    const EntityStore every = InRangeEveryKind(1);
    EntityStore entities;
    entities.add(every.lines.at(0));
    entities.add(every.dimensions.at(0));
    // Line widths are read from version 351 on and the SXF part of a dimension from 420 on; 350
    // and 419 are the last versions without each.
    for (Case c : {Case{300, false, false}, Case{350, false, false}, Case{351, true, false},
                   Case{419, true, false}, Case{420, true, true}, Case{700, true, true}}) {
        SCOPED_TRACE(c.version);
        JwsBuilder b(c.version);
        b.addEntities(entities);
        ASSERT_TRUE(read(b.build())) << doc.report.reason;
        EXPECT_EQ(doc.report.bytesRead, doc.report.fileSize);
        const Dimension& dimension = doc.entities.dimensions.at(0);
        EXPECT_EQ(doc.entities.lines.at(0).common.lineWidth,
                  c.lineWidth ? entities.lines[0].common.lineWidth : 0);
        if (c.sxfPart) {
            EXPECT_EQ(dimension, entities.dimensions[0]);
        } else {
            // Without a stored part, sxfPart() still answers with defaults derived from the
            // dimension itself: its extension line equals a line made from the dimension's common
            // fields, and a point's line type is zero.
            EXPECT_FALSE(dimension.sxf);
            EXPECT_EQ(dimension.sxfPart().extensionLines[1], Line{dimension.common});
            EXPECT_EQ(dimension.sxfPart().points[3].common.lineType, 0);
        }
    }
}

TEST_F(JwsReaderTest, BlockDefinitionsReferToClassesOfTheEntityList) {
    JwsBuilder b(700);
    b.add(MakeLine(1));
    EntityStore inner;
    inner.add(MakeLine(2));
    inner.add(MakeLine(3));
    b.addBlockDefinition(MakeBlockDefinition(5, "blk", inner));
    FigureLayout layout;
    std::vector<uint8_t> bytes = b.build(&layout);
    // CDataSen was introduced as class 1; the inner lines refer to it.
    ASSERT_EQ(layout.blockEntityOffsets.size(), 2u);
    // The inner line's tag is the little-endian word 0x8001, which refers to class 1, the class
    // the entity list introduced.
    EXPECT_EQ(bytes[layout.blockEntityOffsets[0]], 0x01);
    EXPECT_EQ(bytes[layout.blockEntityOffsets[0] + 1], 0x80);

    ASSERT_TRUE(read(bytes)) << doc.report.reason;
    ASSERT_EQ(doc.blockDefinitions.size(), 1u);
    EXPECT_EQ(doc.blockDefinitions[0], MakeBlockDefinition(5, "blk", inner));
    EXPECT_EQ(doc.header.blockDefinitionCount, 1);
}

TEST_F(JwsReaderTest, BlockDefinitionsAreReadWithoutEntities) {
    JwsBuilder b(700);
    EntityStore inner;
    inner.add(MakeArc(1));
    b.addBlockDefinition(MakeBlockDefinition(1, "a", inner));
    b.addBlockDefinition(MakeBlockDefinition(2, "b", inner));
    ASSERT_TRUE(read(b.build())) << doc.report.reason;
    // The block-definition count is read after an entity count of zero, so definitions need no
    // entities in the list before them.
    EXPECT_EQ(doc.header.entityCount, 0);
    EXPECT_EQ(doc.blockDefinitions.size(), 2u);
}

TEST_F(JwsReaderTest, UnicodeStringsAreHeldAsCp932) {
    JwsBuilder b(700, StringMode::Unicode);
    b.add(MakeText(1, "ＭＳ ゴシック", "図面"));
    EntityStore inner;
    inner.add(MakeText(2, "f", "caf\xC3\xA9"));
    b.addBlockDefinition(MakeBlockDefinition(1, "部品", inner));
    ASSERT_TRUE(read(b.build())) << doc.report.reason;
    EXPECT_EQ(doc.entities.texts[0].text, Bytes({0x90, 0x7D, 0x96, 0xCA}));
    EXPECT_EQ(doc.blockDefinitions[0].name, Bytes({0x95, 0x94, 0x95, 0x69}));
    EXPECT_EQ(doc.blockDefinitions[0].entities.texts[0].text, "caf?");
    // Five strings arrive in Unicode form: both texts' font names and contents, plus the
    // definition's name. The one character with no CP932 form is replaced with a question mark and
    // counted once.
    EXPECT_EQ(doc.report.unicodeStrings, 5u);
    EXPECT_EQ(doc.report.replacedCharacters, 1u);
}

TEST_F(JwsReaderTest, EndInsideTheThirdOfFiveBlockDefinitions) {
    JwsBuilder b(700);
    b.add(MakeLine(1));
    std::vector<BlockDefinition> defs;
    for (int32_t n = 1; n <= 5; ++n) {
        EntityStore inner;
        for (int i = 0; i < (n == 3 ? 6 : 1); ++i)
            inner.add(MakeLine(10 * n + i));
        defs.push_back(MakeBlockDefinition(n, "def" + std::to_string(n), inner));
        b.addBlockDefinition(defs.back());
    }
    FigureLayout layout;
    std::vector<uint8_t> bytes = b.build(&layout);
    // Inner entities: one of the first, one of the second, then the third's six.
    bytes.resize(layout.blockEntityOffsets[2 + 4] + 10); // inside the third's fifth line

    EXPECT_FALSE(read(bytes));
    EXPECT_EQ(doc.header.entityCount, 1);
    EXPECT_EQ(doc.entities.size(), 1u);
    EXPECT_EQ(doc.header.blockDefinitionCount, 5);
    // The list is sized to the count of five at once. The two definitions never reached stay
    // default-constructed, while the cut one keeps its own fields, its count of 6 and the four
    // lines read in full.
    ASSERT_EQ(doc.blockDefinitions.size(), 5u);
    EXPECT_EQ(doc.blockDefinitions[0], defs[0]);
    EXPECT_EQ(doc.blockDefinitions[1], defs[1]);
    const BlockDefinition& cut = doc.blockDefinitions[2];
    EXPECT_EQ(cut.common, defs[2].common);
    EXPECT_EQ(cut.number, 3);
    EXPECT_EQ(cut.timeStamp, defs[2].timeStamp);
    EXPECT_EQ(cut.name, "def3");
    EXPECT_EQ(cut.entityCount, 6);
    ASSERT_EQ(cut.entities.size(), 4u);
    EXPECT_EQ(cut.entities.lines[3], defs[2].entities.lines[3]);
    EXPECT_EQ(doc.blockDefinitions[3], BlockDefinition{});
    EXPECT_EQ(doc.blockDefinitions[4], BlockDefinition{});
}

// The figure reader holds class names in 200 bytes: a longer one ends the
// read before its bytes are touched, in either list.
TEST_F(JwsReaderTest, ClassNamesLongerThan200BytesEndTheRead) {
    struct Case {
        bool inBlockList;
        size_t length;
    };
    for (Case c : {Case{false, 200}, Case{false, 201}, Case{false, 0xFFFF}, Case{true, 200},
                   Case{true, 201}}) {
        SCOPED_TRACE(::testing::Message()
                     << (c.inBlockList ? "block list " : "entity list ") << c.length);
        JwsBuilder b(700);
        if (c.inBlockList) {
            b.blockDefinitionClass = std::string(c.length, 'B');
            EntityStore inner;
            inner.add(MakeLine(1));
            b.addBlockDefinition(MakeBlockDefinition(1, "b", inner));
        } else {
            b.addUnknownClass(std::string(c.length, 'U'));
            b.add(MakeLine(1));
        }
        FigureLayout layout;
        std::vector<uint8_t> bytes = b.build(&layout);
        // A length of 200 bytes is the largest accepted. Lengths of 201 and the 16-bit maximum are
        // rejected the same way once the length word is read.
        const bool fits = c.length <= 200;
        EXPECT_EQ(read(bytes), fits) << doc.report.reason;
        if (fits) {
            const EntityStore& store =
                c.inBlockList ? doc.blockDefinitions.at(0).entities : doc.entities;
            EXPECT_EQ(store.lines.size(), 1u);
            continue;
        }
        EXPECT_EQ(messages::StopKind(doc.report.reason), messages::MessageId::ClassNameTooLong)
            << doc.report.reason;
        // In the entity list the first class tag follows the 452-byte header and the 16-bit count,
        // at 454; in the block list it opens the first definition.
        const size_t tag = c.inBlockList ? layout.blockDefinitionOffsets[0] : 454;
        EXPECT_EQ(doc.report.stopOffset, tag);
        EXPECT_EQ(doc.report.bytesRead, tag + 6); // the tag word, schema and name length
        EXPECT_EQ(doc.entities.size(), 0u);
    }
}

TEST_F(JwsReaderTest, SecondReadKeepsNothingOfTheFirst) {
    ASSERT_TRUE(read(SmallFigure(700).build()));
    JwsBuilder second(351);
    second.add(MakeLine(9));
    ASSERT_TRUE(read(second.build()));
    EXPECT_EQ(doc.header.version.number(), 351);
    // The second figure's header values are zero, so anything kept from the first read would show
    // up here.
    EXPECT_EQ(doc.header.leading, (std::array<OpaqueValue, 2>{}));
    EXPECT_EQ(doc.header.integers, (std::array<int32_t, 6>{}));
    EXPECT_EQ(doc.header.trailing, (std::array<OpaqueValue, 10>{}));
    EXPECT_EQ(doc.layerGroups, std::vector<LayerGroup>(16));
    EXPECT_EQ(doc.entities.size(), 1u);
    EXPECT_EQ(doc.entities.texts.size(), 0u);
    EXPECT_TRUE(doc.blockDefinitions.empty());
    EXPECT_EQ(doc.header.blockDefinitionCount, 0);
}

TEST_F(JwsReaderTest, MissingFileFailsWithItsReason) {
    EXPECT_FALSE(ReadJwsFile(doc, dir.path() / "missing.jws"));
    // A file that cannot be opened leaves the version cleared, and the reason carries the system
    // error as its argument.
    EXPECT_EQ(doc.header.version.number(), 0);
    EXPECT_EQ(doc.report.reason, (messages::Message{messages::MessageId::CannotOpen,
                                                    {messages::SystemError(ENOENT)}}));
}

} // namespace
} // namespace torvane::testing
