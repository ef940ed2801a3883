// SPDX-License-Identifier: MIT
// Entity records of the JWW reader across versions, class tags and damage
// inside the entity list.
#include "JwwReadFixture.h"
#include "support/MessageChecks.h"
#include "support/SampleEntities.h"

namespace torvane {
namespace {

using namespace torvane::testing;

class JwwEntitiesTest : public JwwReadTest {};

// Two stores match when their order lists name the same kind and index at each position, and every
// per-kind vector matches record by record, compared as serialized bytes.
void ExpectSameStore(const EntityStore& actual, const EntityStore& expected) {
    ASSERT_EQ(actual.order.size(), expected.order.size());
    for (size_t i = 0; i < expected.order.size(); ++i) {
        EXPECT_EQ(actual.order[i].kind, expected.order[i].kind) << i;
        EXPECT_EQ(actual.order[i].index, expected.order[i].index) << i;
    }
    // An ASSERT inside this lambda only returns from the lambda, so a size mismatch in one kind
    // still lets the later kinds be checked.
    auto same = [](const auto& a, const auto& b) {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_EQ(RecordBytes(a[i]), RecordBytes(b[i])) << "element " << i;
    };
    same(actual.lines, expected.lines);
    same(actual.arcs, expected.arcs);
    same(actual.points, expected.points);
    same(actual.texts, expected.texts);
    same(actual.dimensions, expected.dimensions);
    same(actual.solids, expected.solids);
    same(actual.blocks, expected.blocks);
}

TEST_F(JwwEntitiesTest, EveryKindRoundTripsInFileOrder) {
    for (int32_t version : {420, 600, 700}) {
        SCOPED_TRACE(version);
        EntityStore store = MakeEveryKind(1);
        JwwBuilder b(version);
        b.addEntities(store);
        ASSERT_TRUE(read(b.build())) << doc.report.reason;
        // The header's entity count must equal the number of records written.
        EXPECT_EQ(doc.header.entityCount, static_cast<int32_t>(store.size()));
        ExpectSameStore(doc.entities, store);
    }
}

TEST_F(JwwEntitiesTest, ExtrasAbsentFromTheFileAreZeroInMemory) {
    Point point = MakePoint(1, 1); // extras set in memory but not written
    Solid solid = MakeSolid(2, 9);
    JwwBuilder b(700);
    b.add(point);
    b.add(solid);
    // The line after the point and the solid only reads back intact if no extra bytes were
    // consumed for their in-memory extras.
    b.add(MakeLine(3));
    ASSERT_TRUE(read(b.build())) << doc.report.reason;
    ASSERT_EQ(doc.entities.points.size(), 1u);
    EXPECT_EQ(doc.entities.points[0].code, 0);
    EXPECT_EQ(doc.entities.points[0].angle, 0.0);
    EXPECT_EQ(doc.entities.points[0].scale, 0.0);
    EXPECT_EQ(doc.entities.points[0].x, point.x);
    ASSERT_EQ(doc.entities.solids.size(), 1u);
    EXPECT_EQ(doc.entities.solids[0].rgb, 0u);
    ASSERT_EQ(doc.entities.lines.size(), 1u);
    EXPECT_EQ(RecordBytes(doc.entities.lines[0]), RecordBytes(MakeLine(3)));
}

TEST_F(JwwEntitiesTest, LineWidthIsReadOnlyFrom351On) {
    struct Case {
        int32_t version;
        uint16_t expectedWidth;
    };
    // Before 351 the width is not in the file, so the 4 set here must come back as 0.
    for (Case c : {Case{300, 0}, Case{350, 0}, Case{351, 4}, Case{700, 4}}) {
        SCOPED_TRACE(c.version);
        Line line = MakeLine(1);
        line.common.lineWidth = 4;
        Arc arc = MakeArc(2);
        JwwBuilder b(c.version);
        b.add(line);
        // The arc after the line shows whether the line's record length matched its version.
        b.add(arc);
        ASSERT_TRUE(read(b.build())) << doc.report.reason;
        ASSERT_EQ(doc.entities.lines.size(), 1u);
        const Line& got = doc.entities.lines[0];
        EXPECT_EQ(got.common.lineWidth, c.expectedWidth);
        EXPECT_EQ(got.common.layer, line.common.layer);
        EXPECT_EQ(got.common.flags, line.common.flags);
        EXPECT_EQ(got.endY, line.endY);
        ASSERT_EQ(doc.entities.arcs.size(), 1u);
        EXPECT_EQ(doc.entities.arcs[0].fullCircle, arc.fullCircle);
        EXPECT_EQ(doc.entities.arcs[0].flatness, arc.flatness);
    }
}

TEST_F(JwwEntitiesTest, DimensionsCarryTheirSxfPartFrom420On) {
    Dimension dimension = MakeDimension(1);
    JwwBuilder b(420);
    b.add(dimension);
    b.add(MakeLine(20));
    ASSERT_TRUE(read(b.build())) << doc.report.reason;
    ASSERT_EQ(doc.entities.dimensions.size(), 1u);
    const Dimension& got = doc.entities.dimensions[0];
    EXPECT_EQ(RecordBytes(got), RecordBytes(dimension));
    // The second point has line type 100 and brings its extras along.
    ASSERT_TRUE(got.sxf);
    EXPECT_EQ(got.sxf->points[1].code, dimension.sxf->points[1].code);
    EXPECT_EQ(got.sxf->points[1].scale, dimension.sxf->points[1].scale);
    // The first SXF point has no extras in the file, so its code reads as 0.
    EXPECT_EQ(got.sxf->points[0].code, 0);
    ASSERT_EQ(doc.entities.lines.size(), 1u);
    EXPECT_EQ(RecordBytes(doc.entities.lines[0]), RecordBytes(MakeLine(20)));
}

TEST_F(JwwEntitiesTest, DimensionsBefore420StandForTheirImpliedSxfPart) {
    // All three versions are below 420, so no SXF part is stored.
    for (int32_t version : {300, 351, 419}) {
        SCOPED_TRACE(version);
        Dimension dimension = MakeDimension(1);
        dimension.common.lineType = 5;
        JwwBuilder b(version);
        b.add(dimension);
        b.add(MakeLine(20));
        ASSERT_TRUE(read(b.build())) << doc.report.reason;
        ASSERT_EQ(doc.entities.dimensions.size(), 1u);
        const Dimension& got = doc.entities.dimensions[0];
        EntityAttributes common = dimension.common;
        // The expected attributes mirror the file: a width only from 351 on.
        if (version < 351)
            common.lineWidth = 0;
        EXPECT_EQ(got.line.endY, dimension.line.endY);
        EXPECT_EQ(got.text.text, dimension.text.text);
        EXPECT_FALSE(got.sxf); // nothing held for it
        // The implied SXF part is built on request from the dimension's own attributes.
        const DimensionSxf sxf = got.sxfPart();
        EXPECT_EQ(sxf.mode, 0);
        for (const Line& line : sxf.extensionLines)
            EXPECT_EQ(RecordBytes(line), RecordBytes(Line{common}));
        EntityAttributes pointCommon = common;
        // Unlike the extension lines, the implied points take line type 0.
        pointCommon.lineType = 0;
        for (const Point& point : sxf.points) {
            EXPECT_EQ(RecordBytes(point), RecordBytes(Point{pointCommon}));
            EXPECT_EQ(point.code, 0);
            EXPECT_EQ(point.angle, 0.0);
            EXPECT_EQ(point.scale, 0.0);
        }
        ASSERT_EQ(doc.entities.lines.size(), 1u);
        EXPECT_EQ(doc.entities.lines[0].endY, MakeLine(20).endY);
    }
}

TEST_F(JwwEntitiesTest, TextStringsOfEveryLengthFormRoundTrip) {
    JwwBuilder b(700);
    std::string withZero("a\0b", 3);
    // 254 still fits the one-byte length; 255 is the escape value and needs the two-byte form; 300
    // goes past a single byte; the embedded zero checks that the length, not a terminator, ends
    // the string.
    for (const std::string& s : {std::string(), std::string(254, 'x'), std::string(255, 'y'),
                                 std::string(300, 'z'), withZero})
        b.add(MakeText(1, s, s));
    ASSERT_TRUE(read(b.build())) << doc.report.reason;
    ASSERT_EQ(doc.entities.texts.size(), 5u);
    EXPECT_EQ(doc.entities.texts[0].text, "");
    EXPECT_EQ(doc.entities.texts[1].text, std::string(254, 'x'));
    EXPECT_EQ(doc.entities.texts[2].fontName, std::string(255, 'y'));
    EXPECT_EQ(doc.entities.texts[3].text, std::string(300, 'z'));
    EXPECT_EQ(doc.entities.texts[4].text, withZero);
}

TEST_F(JwwEntitiesTest, EmptyEntityListLeavesTheStoreEmpty) {
    JwwBuilder b(351);
    ASSERT_TRUE(read(b.build()));
    EXPECT_EQ(doc.header.entityCount, 0);
    EXPECT_EQ(doc.entities.size(), 0u);
    // An empty list must still consume the file up to its last byte.
    EXPECT_EQ(doc.report.bytesRead, doc.report.fileSize);
}

TEST_F(JwwEntitiesTest, LongClassReferencesAreAccepted) {
    JwwBuilder b(700);
    // Every class reference is written in the long form, even where a short one would fit.
    b.useLongClassReferences();
    EntityStore store = MakeEveryKind(1);
    b.addEntities(store);
    b.addEntities(store);
    DrawingLayout layout;
    std::vector<uint8_t> bytes = b.build(&layout);
    // The second copy's first entity reuses a class already seen, so the long form appears at its
    // tag.
    EXPECT_EQ(bytes[layout.entityOffsets[store.size()]], 0xFF); // 7FFF, low byte first
    EXPECT_EQ(bytes[layout.entityOffsets[store.size()] + 1], 0x7F);
    ASSERT_TRUE(read(bytes)) << doc.report.reason;
    EXPECT_EQ(doc.entities.size(), 2 * store.size());
    // Index 1 is the second copy's dimension, read through a long reference.
    EXPECT_EQ(RecordBytes(doc.entities.dimensions[1]), RecordBytes(store.dimensions[0]));
}

TEST_F(JwwEntitiesTest, LargeListUsesTheCountEscapeAndLongReferences) {
    // 70000 lines push the running index past 0x7FFF: an arc class introduced
    // after them can only be referred to with the long form.
    constexpr int kLines = 70000;
    JwwBuilder b(700);
    for (int i = 0; i < kLines; ++i)
        b.add(MakeLine(i % 50));
    b.add(MakeArc(1));
    b.add(MakeArc(2));
    DrawingLayout layout;
    std::vector<uint8_t> bytes = b.build(&layout);
    // The count of 70002 does not fit in 16 bits, so it is written as the escape FF FF followed by
    // a wider count.
    EXPECT_EQ(bytes[layout.entityListOffset], 0xFF);
    EXPECT_EQ(bytes[layout.entityListOffset + 1], 0xFF);
    // `entityOffsets[kLines + 1]` is the second arc, whose class was introduced after the lines.
    EXPECT_EQ(bytes[layout.entityOffsets[kLines + 1]], 0xFF);
    EXPECT_EQ(bytes[layout.entityOffsets[kLines + 1] + 1], 0x7F);
    ASSERT_TRUE(read(bytes)) << doc.report.reason;
    EXPECT_EQ(doc.header.entityCount, kLines + 2);
    EXPECT_EQ(doc.entities.lines.size(), static_cast<size_t>(kLines));
    ASSERT_EQ(doc.entities.arcs.size(), 2u);
    EXPECT_EQ(RecordBytes(doc.entities.arcs[1]), RecordBytes(MakeArc(2)));
}

// The reader takes records of fixed size from its buffer in one piece: the
// records that straddle its refills, at every alignment that texts of all
// lengths give them, must come out whole.
TEST_F(JwwEntitiesTest, RecordsAcrossBufferRefillsReadIntact) {
    for (int32_t version : {351, 700}) {
        SCOPED_TRACE(version);
        EntityStore expected;
        for (int i = 0; i < 3000; ++i) {
            expected.add(MakeLine(i));
            // Alternating solid types, text lengths from 0 to 36 and points that carry extras on
            // every third entry vary both the record sizes and the offsets at which each record
            // starts.
            expected.add(MakeSolid(i, i % 2 ? kSolidWithRgbLineColor : 3));
            expected.add(MakeText(i, "font", std::string(static_cast<size_t>(i % 37), 'x')));
            expected.add(MakePoint(i, i % 3 ? 1 : kPointWithExtrasLineType));
            expected.add(MakeArc(i));
            expected.add(MakeBlockInsert(i, i));
        }
        JwwBuilder b(version);
        b.addEntities(expected);
        std::vector<uint8_t> bytes = b.build();
        // A file this large holds every record type at many different offsets.
        ASSERT_GT(bytes.size(), 1'000'000u);
        ASSERT_TRUE(read(bytes)) << doc.report.reason;
        ExpectSameStore(doc.entities, expected);
    }
}

TEST_F(JwwEntitiesTest, UnknownClassTakesAClassIndex) {
    // The unknown class takes index 1, CDataSen index 2 and the first line is
    // object 3: the second line refers to class 2.
    JwwBuilder b(700);
    b.addUnknownClass("CDataFuture");
    b.add(MakeLine(1));
    b.add(MakeLine(2));
    DrawingLayout layout;
    std::vector<uint8_t> bytes = b.build(&layout);
    // 0x8002, stored low byte first, is class index 2 with the top bit set.
    EXPECT_EQ(bytes[layout.entityOffsets[1]], 0x02);
    EXPECT_EQ(bytes[layout.entityOffsets[1] + 1], 0x80);
    ASSERT_TRUE(read(bytes)) << doc.report.reason;
    EXPECT_EQ(doc.entities.lines.size(), 2u);
}

TEST_F(JwwEntitiesTest, UnknownClassWithABodyPutsTheStreamOutOfStep) {
    JwwBuilder b(700);
    b.add(MakeLine(1));
    ByteWriter body;
    WriteRecord(body, RecordFormat{700}, MakeLine(2));
    // The unknown class is given a line's body, which the reader cannot skip. The body bytes are
    // then taken as the next tag.
    b.addUnknownClass("CDataFuture", body.bytes());
    b.add(MakeLine(3));
    b.add(MakeLine(4));
    std::vector<uint8_t> bytes = b.build();
    EXPECT_FALSE(read(bytes));
    ASSERT_GE(doc.entities.lines.size(), 1u);
    EXPECT_EQ(RecordBytes(doc.entities.lines[0]), RecordBytes(MakeLine(1)));
    // The header counts three entities; the unknown record is not among them.
    EXPECT_EQ(doc.header.entityCount, 3);
    EXPECT_LE(doc.report.stopOffset, bytes.size());
    // Only the first line and the kind of failure are fixed, because what the out-of-step bytes
    // decode to is not.
    EXPECT_EQ(doc.report.reason.id, messages::MessageId::InEntity) << doc.report.reason;
}

TEST_F(JwwEntitiesTest, FileEndingInTheFifthEntityKeepsFour) {
    JwwBuilder b(700);
    for (int i = 0; i < 6; ++i)
        b.add(MakeLine(i));
    DrawingLayout layout;
    std::vector<uint8_t> bytes = b.build(&layout);
    // Tag (2 bytes), common attributes (15), start x (8); the file ends 3
    // bytes into start y.
    const size_t startY = layout.entityOffsets[4] + 2 + 15 + 8;
    bytes.resize(startY + 3);
    EXPECT_FALSE(read(bytes));
    EXPECT_FALSE(doc.report.complete);
    // The four complete lines are kept, and the partly read fifth one is dropped.
    EXPECT_EQ(doc.entities.size(), 4u);
    EXPECT_EQ(doc.entities.lines.size(), 4u);
    EXPECT_EQ(doc.header.entityCount, 6);
    // The stop lies at the start of the unfinished start-y field, not at the file's end.
    EXPECT_EQ(doc.report.stopOffset, startY);
    EXPECT_EQ(
        doc.report.reason,
        (messages::Message{messages::MessageId::InEntity,
                           {messages::Message{messages::MessageId::UnexpectedEnd, {}}, "5", "6"}}));
    EXPECT_EQ(RecordBytes(doc.entities.lines[3]), RecordBytes(MakeLine(3)));
}

TEST_F(JwwEntitiesTest, FileEndingInATextStringStopsAtTheString) {
    JwwBuilder b(600);
    for (int i = 0; i < 4; ++i)
        b.add(MakeLine(i));
    b.add(MakeText(5, "font", std::string(100, 't')));
    DrawingLayout layout;
    std::vector<uint8_t> bytes = b.build(&layout);
    // Tag (new class: 2 + 2 + 2 + 9), common (15), 9 numbers (68), font (5).
    const size_t text = layout.entityOffsets[4] + 15 + 15 + 68 + 5;
    // Only 50 of the string's bytes, counting its length prefix, are left in the file.
    bytes.resize(text + 50);
    EXPECT_FALSE(read(bytes));
    EXPECT_EQ(doc.entities.size(), 4u);
    EXPECT_TRUE(doc.entities.texts.empty());
    // The stop is at the string's start, so no partial text entity is kept.
    EXPECT_EQ(doc.report.stopOffset, text);
}

} // namespace
} // namespace torvane
