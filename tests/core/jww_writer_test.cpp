// SPDX-License-Identifier: MIT
// The writer, checked by reading what it wrote back and, where the layout
// itself is the point, by the bytes.
#include "formats/archive/ArchiveWriter.h"
#include "formats/jww/Jww.h"
#include "support/DrawingBuilder.h"
#include "support/MessageChecks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

// The signature is copied as eight bytes without its terminating NUL.
JwwDocument NewDocument(int32_t version) {
    JwwDocument doc;
    ClearDocument(doc);
    const char signature[] = "JwwData.";
    std::copy(signature, signature + 8, doc.header.signature.begin());
    doc.header.version = FormatVersion{version};
    return doc;
}

// A line width of 3, layer 2 and group 1 differ from zero, so later checks can tell when the
// writer keeps or drops them.
EntityAttributes Common(uint8_t lineType = 1, uint16_t lineColor = 1) {
    EntityAttributes c;
    c.lineType = lineType;
    c.lineColor = lineColor;
    c.lineWidth = 3;
    c.layer = 2;
    c.layerGroup = 1;
    return c;
}

Text MakeText(std::string content = "") {
    Text t;
    t.common = Common();
    t.text = std::move(content);
    return t;
}

// A dimension with its SXF part: two extension lines and four points. Point 1 uses the line type
// that carries a code and a scale, and all points start non-temporary.
Dimension SxfDimension() {
    Dimension d;
    d.common = Common();
    d.line = {Common(), 0, 0, 100, 0};
    d.text.common = Common();
    d.text.text = "100";
    DimensionSxf& sxf = d.sxf.emplace();
    sxf.mode = 1;
    sxf.extensionLines[0] = {Common(), 0, 0, 0, 10};
    sxf.extensionLines[1] = {Common(), 100, 0, 100, 10};
    for (int i = 0; i < 4; ++i) {
        sxf.points[i].common = Common();
        sxf.points[i].x = i;
        sxf.points[i].temporary = 0;
    }
    sxf.points[1].common.lineType = kPointWithExtrasLineType;
    sxf.points[1].code = 7;
    sxf.points[1].scale = 2.5;
    return d;
}

class JwwWriterTest : public ::testing::Test {
protected:
    // Writes `doc` for `target` and reads it back.
    JwwDocument roundTrip(const JwwDocument& doc, int32_t target) {
        fs::path path = dir_.path() / "out.jww";
        const Result<void> written = WriteJwwFile(doc, path, FormatVersion{target});
        // The message is built only when the write failed, since error() needs a failed result.
        EXPECT_TRUE(written) << (written ? messages::Message{} : written.error());
        JwwDocument back;
        EXPECT_TRUE(ReadJwwFile(back, path)) << back.report.reason;
        EXPECT_EQ(back.report.bytesRead, back.report.fileSize);
        EXPECT_EQ(back.header.version.number(), target);
        return back;
    }

    TempDir dir_;
};

// The header's layout is chosen by the same predicates on both sides: a
// drawing of any version, those between the steps of the 2.x header
// included, reads back to its last byte.
TEST_F(JwwWriterTest, EveryVersionReadsBackWhatItWrote) {
    JwwDocument doc = NewDocument(700);
    doc.entities.add(Line{Common()});
    doc.header.skyMapRadius = 7;
    doc.header.solidColorMode = 3;
    // Versions 229, 250 and 500 lie between the steps in the header layout, so the writer and the
    // reader must choose the same form for them.
    for (int32_t version : {220, 221, 223, 224, 225, 229, 230, 231, 250, 300, 351, 420, 500, 600}) {
        SCOPED_TRACE(version);
        JwwDocument back = roundTrip(doc, version);
        EXPECT_EQ(back.entities.lines.size(), 1u);
        // The sky-map radius survives only from 300, and the solid colour mode only from 230.
        EXPECT_EQ(back.header.skyMapRadius, version >= 300 ? 7 : 0);
        EXPECT_EQ(back.header.solidColorMode, version >= 230 ? 3 : 0);
    }
}

TEST_F(JwwWriterTest, Option11IsJoinedFor600AndUnitsOnlyBelow) {
    struct Case {
        int32_t tens, units, target, written;
    };
    // For 600 the pair is joined: tens 3 and units 2 come back as 32, while tens 0 or -1 come back
    // as 12. Below 600 only the units, 2, survive.
    for (Case c : {Case{0, 2, 600, 12}, Case{3, 2, 600, 32}, Case{-1, 2, 600, 12},
                   Case{0, 2, 420, 2}, Case{3, 2, 420, 2}, Case{3, 2, 300, 2}}) {
        SCOPED_TRACE(::testing::Message() << c.tens << "/" << c.units << " for " << c.target);
        JwwDocument doc = NewDocument(700);
        doc.header.option11Tens = c.tens;
        doc.header.option11Units = c.units;
        JwwDocument back = roundTrip(doc, c.target);
        EXPECT_EQ(back.header.option11Tens * 10 + back.header.option11Units, c.written);
    }
}

TEST_F(JwwWriterTest, MaximumLineWidthBelowMinus101IsLimitedUpTo420) {
    struct Case {
        int32_t stored, target, written;
    };
    // Up to 420 a width of -150 is raised to -101, and -101 and -50 pass unchanged. 600 keeps
    // -150.
    for (Case c : {Case{-150, 600, -150}, Case{-150, 420, -101}, Case{-150, 300, -101},
                   Case{-101, 351, -101}, Case{-50, 300, -50}}) {
        JwwDocument doc = NewDocument(700);
        doc.header.maxLineWidth = c.stored;
        EXPECT_EQ(roundTrip(doc, c.target).header.maxLineWidth, c.written) << c.target;
    }
}

// Below 420 the SXF dimension is written as a plain dimension, then its main line and two
// extension lines, then its four points, so the three entities become 9 and one dimension in a
// block becomes 7.
TEST_F(JwwWriterTest, SxfDimensionIsDecomposedBelow420InsideBlocksToo) {
    JwwDocument doc = NewDocument(700);
    doc.entities.add(Line{Common()});
    doc.entities.add(SxfDimension());
    doc.entities.add(MakeText());
    BlockDefinition def;
    def.number = 1;
    def.name = "blk";
    def.entities.add(SxfDimension());
    doc.blockDefinitions.push_back(def);

    for (int32_t target : {351, 300}) {
        SCOPED_TRACE(target);
        JwwDocument back = roundTrip(doc, target);
        EXPECT_EQ(back.header.entityCount, 3 + 6);
        std::vector<int32_t> kinds;
        for (const EntityRef& e : back.entities.order)
            kinds.push_back(e.kind);
        // The parts follow the dimension in place, before the text that came after it.
        EXPECT_EQ(kinds, (std::vector<int32_t>{kLine, kDimension, kLine, kLine, kPoint, kPoint,
                                               kPoint, kPoint, kText}));
        ASSERT_EQ(back.entities.points.size(), 4u);
        EXPECT_EQ(back.entities.points[0].temporary, 0);
        EXPECT_EQ(back.entities.points[1].temporary, 0);
        // Points 2 and 3 come back temporary although they were set to 0, while points 0 and 1
        // keep 0.
        EXPECT_EQ(back.entities.points[2].temporary, 1);
        EXPECT_EQ(back.entities.points[3].temporary, 1);
        EXPECT_EQ(back.entities.points[1].code, 7);
        EXPECT_EQ(back.entities.points[1].scale, 2.5);
        EXPECT_EQ(back.entities.lines[2].endX, 100);
        EXPECT_FALSE(back.entities.dimensions[0].sxf); // not in the file below 4.20

        ASSERT_EQ(back.blockDefinitions.size(), 1u);
        EXPECT_EQ(back.blockDefinitions[0].entityCount, 7);
        EXPECT_EQ(back.blockDefinitions[0].entities.size(), 7u);
    }
}

// From 420 the SXF part is in the file, so the dimension reads back equal to the source.
TEST_F(JwwWriterTest, SxfDimensionStaysOneObjectFrom420) {
    JwwDocument doc = NewDocument(700);
    doc.entities.add(SxfDimension());
    for (int32_t target : {600, 420}) {
        JwwDocument back = roundTrip(doc, target);
        ASSERT_EQ(back.entities.size(), 1u);
        EXPECT_EQ(back.entities.dimensions[0], doc.entities.dimensions[0]);
    }
}

// The source version in the document's header is 351, below 420, so the writer keeps the dimension
// whole for 300 even with an SXF part in memory.
TEST_F(JwwWriterTest, DimensionsOfOlderDrawingsAreNotDecomposed) {
    JwwDocument doc = NewDocument(351);
    Dimension d = SxfDimension(); // as if set in memory; the source had no SXF part
    doc.entities.add(d);
    EXPECT_EQ(roundTrip(doc, 300).entities.size(), 1u);
}

// The memo keeps CR LF. In names and text, control characters and the "^m" pair disappear. A name
// left empty by this becomes one space, and an empty name stays empty.
TEST_F(JwwWriterTest, NamesAreCleanedButTheMemoIsNot) {
    JwwDocument doc = NewDocument(700);
    doc.header.memo = "memo\r\n";
    doc.layers[0].name = "\x01\x02";
    doc.layers[1].name = "";
    doc.layers[2].name = "a^mb";
    doc.extendedColors[3].name = "\t";
    doc.entities.add(MakeText("x\ty"));
    JwwDocument back = roundTrip(doc, 600);
    EXPECT_EQ(back.header.memo, "memo\r\n");
    EXPECT_EQ(back.layers[0].name, " ");
    EXPECT_EQ(back.layers[1].name, "");
    EXPECT_EQ(back.layers[2].name, "ab");
    EXPECT_EQ(back.extendedColors[3].name, " ");
    EXPECT_EQ(back.entities.texts[0].text, "xy");
}

TEST_F(JwwWriterTest, LineWidthAndExtendedTablesFollowTheTarget) {
    JwwDocument doc = NewDocument(700);
    doc.entities.add(Line{Common()});
    doc.extendedColors[20].name = "mine";
    // A 351 target keeps line width 3, while 300 reads back 0. Extended colour names survive for
    // 420 but not 351.
    EXPECT_EQ(roundTrip(doc, 351).entities.lines[0].common.lineWidth, 3);
    EXPECT_EQ(roundTrip(doc, 300).entities.lines[0].common.lineWidth, 0);
    EXPECT_EQ(roundTrip(doc, 420).extendedColors[20].name, "mine");
    EXPECT_EQ(roundTrip(doc, 351).extendedColors[20].name, "");
}

TEST_F(JwwWriterTest, LineOnLayer3For300HasShortCommonAttributesAndSchema300) {
    JwwDocument doc = NewDocument(700);
    Line line{Common()};
    line.common.layer = 3;
    doc.entities.add(line);
    fs::path path = dir_.path() / "line.jww";
    ASSERT_TRUE(WriteJwwFile(doc, path, kVersion300));
    std::vector<uint8_t> bytes = ReadFile(path);
    // The file ends with: count 1, new-class tag (schema 300, "CDataSen"),
    // 13 bytes of attributes, 4 doubles, then a block-definition count of 0.
    const size_t tail = 2 + (2 + 2 + 2 + 8) + 13 + 32 + 2;
    ASSERT_GT(bytes.size(), tail);
    const uint8_t* p = bytes.data() + bytes.size() - tail;
    EXPECT_EQ(p[0] | p[1] << 8, 1);
    EXPECT_EQ(p[2] | p[3] << 8, 0xFFFF);
    EXPECT_EQ(p[4] | p[5] << 8, 300);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 8), 8), "CDataSen");
    EXPECT_EQ(p[16 + 7] | p[16 + 8] << 8, 3); // layer right after type and colour
}

// Two images are listed back, including the second one with an empty name and no data.
TEST_F(JwwWriterTest, SeventyWithImagesReadsBack) {
    JwwDocument doc = NewDocument(700);
    std::vector<EmbeddedImageData> images = {{"a.bmp", {1, 2, 3}}, {"", {}}};
    fs::path path = dir_.path() / "img.jww";
    ASSERT_TRUE(WriteJwwFile(doc, path, kVersion700, images));
    JwwDocument back;
    JwwReadOptions options;
    options.listImages = true;
    ASSERT_TRUE(ReadJwwFile(back, path, options));
    ASSERT_EQ(back.images.entries.size(), 2u);
    EXPECT_EQ(back.images.entries[0].name, "a.bmp");
    EXPECT_EQ(back.images.entries[0].size, 3);
}

// 65535 is the value that marks the long count form, so the count cannot be written in 16 bits.
// The read-back shows the long form is written and read.
TEST_F(JwwWriterTest, CountsAtTheEscapeBoundary) {
    JwwDocument doc = NewDocument(700);
    for (int i = 0; i < 0xFFFF; ++i)
        doc.entities.add(Point{Common()});
    JwwDocument back = roundTrip(doc, 600);
    EXPECT_EQ(back.entities.points.size(), 0xFFFFu);
}

// The folder does not exist, so the write fails with ENOENT and the temporary directory stays
// empty, with no partial file left behind.
TEST_F(JwwWriterTest, FailedWriteLeavesNothing) {
    JwwDocument doc = NewDocument(700);
    fs::path missing = dir_.path() / "no-such-folder" / "out.jww";
    const Result<void> written = WriteJwwFile(doc, missing, kVersion600);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), (messages::Message{messages::MessageId::CannotCreateInFolder,
                                                  {messages::SystemError(ENOENT)}}));
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}

// Lengths up to 254 take one byte. From 255 to 65533 they take 0xFF and a little-endian 16-bit
// value, for example 300 = 0x012C gives FF 2C 01. From 65534 they take 0xFF, 0xFFFF and a 32-bit
// value, so 70000 = 0x11170 gives FF FF FF 70 11 01 00.
TEST(ArchiveWriterStrings, LengthPrefixes) {
    struct Case {
        size_t length;
        std::vector<uint8_t> prefix;
    };
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0x2C, 0x01}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        fs::path path = dir.path() / "s.bin";
        {
            // The writer is flushed and the file committed inside the inner scope, so both are
            // gone before the bytes are read back.
            Result<OutputFile> file = OutputFile::Create(path);
            ASSERT_TRUE(file);
            archive::ArchiveWriter out(*file);
            out.string(std::string(c.length, 'x'));
            out.flush();
            ASSERT_TRUE(file->commit());
        }
        std::vector<uint8_t> bytes = ReadFile(path);
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix);
    }
}

// A count written before the length of its list is known and written again
// once it is, wherever the bytes are then: in the buffer, already in the
// file, or on both sides of a flush, before and after the buffer grows.
TEST(ArchiveWriterCounts, AreWrittenAgainWhereverTheyAreThen) {
    struct Case {
        size_t before, after; // bytes around the count
    };
    constexpr size_t kKiB = 1024;
    const Case cases[] = {
        {0, 10},                           // still in the buffer
        {0, 100 * kKiB},                   // in the file
        {64 * kKiB - 3, 10},               // on both sides of the first flush
        {2 * kKiB * kKiB - 1, 300 * kKiB}, // where the buffer grows
        {3 * kKiB * kKiB + 5, 10},         // in the larger buffer
    };
    // A count is two bytes, or 0xFFFF followed by 32 bits. out.count(0xFFFF) takes the six-byte
    // form, and overwriteCount replaces its value with 70000 in the same six bytes.
    const std::vector<uint8_t> count = {0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}; // 70000
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        const fs::path path = dir.path() / "c.bin";
        {
            Result<OutputFile> file = OutputFile::Create(path);
            ASSERT_TRUE(file);
            archive::ArchiveWriter out(*file);
            out.bytes(std::string(c.before, 'x'));
            const uint64_t at = out.written();
            out.count(0xFFFF);
            out.bytes(std::string(c.after, 'y'));
            out.overwriteCount(at, 70000);
            out.flush();
            ASSERT_TRUE(file->commit());
        }
        const std::vector<uint8_t> bytes = ReadFile(path);
        ASSERT_EQ(bytes.size(), c.before + count.size() + c.after);
        EXPECT_EQ(
            std::vector<uint8_t>(bytes.begin() + c.before, bytes.begin() + c.before + count.size()),
            count);
        // Counting the fill bytes shows the rewrite touched only the count and moved nothing
        // around it.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'x'), std::ptrdiff_t(c.before));
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'y'), std::ptrdiff_t(c.after));
    }
}

} // namespace
} // namespace torvane::testing
