// SPDX-License-Identifier: MIT
// The figure writer, checked by reading what it wrote back and, where the
// layout itself is the point, by the bytes.
#include "JwsFixtures.h"
#include "formats/jww/Jww.h"
#include "support/MessageChecks.h"

#include <cstring>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

// Builds documents in memory, writes them with WriteJwsFile for a chosen target version, and
// checks the result. The check is either a read-back through ReadJwsFile or a look at bytes at
// fixed offsets through small little-endian helpers. NewFigure gives a cleared document with the
// figure signature and a version, which each test then fills with entities and block definitions.
// The cases cover how a target maps to the written version, when SXF dimensions are split into
// parts, how the temporary-image marker is dropped from texts, the escaped entity count, and
// failures that must leave no file.
JwsDocument NewFigure(int32_t version) {
    JwsDocument doc;
    ClearDocument(doc);
    std::memcpy(doc.header.signature.data(), "JwsData", 7);
    doc.header.version = FormatVersion{version};
    return doc;
}

// Starts from a dimension that has an SXF part and sets its mode; mode 0 gives a dimension that is
// not split into parts.
Dimension SxfDimension(uint16_t sxfMode) {
    Dimension d = InRangeEveryKind(1).dimensions.at(0);
    d.sxf->mode = sxfMode;
    return d;
}

uint16_t U16At(const std::vector<uint8_t>& bytes, size_t offset) {
    // Reads little-endian, as the figure's counts and version are stored; at() throws on an offset
    // past the end instead of reading beyond it.
    return static_cast<uint16_t>(bytes.at(offset) | bytes.at(offset + 1) << 8);
}

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset) {
    return U16At(bytes, offset) | static_cast<uint32_t>(U16At(bytes, offset + 2)) << 16;
}

class JwsWriterTest : public ::testing::Test {
protected:
    // A failed write counts as a test failure, and the method then returns whatever bytes are at
    // path_.
    std::vector<uint8_t> write(const JwsDocument& doc, int32_t target) {
        const Result<void> written = WriteJwsFile(doc, path_, FormatVersion{target});
        EXPECT_TRUE(written) << (written ? messages::Message{} : written.error());
        return ReadFile(path_);
    }

    // Writes `doc` for `target` and reads it back.
    JwsDocument roundTrip(const JwsDocument& doc, int32_t target) {
        write(doc, target);
        JwsDocument back;
        EXPECT_TRUE(ReadJwsFile(back, path_)) << back.report.reason;
        // Every byte must be consumed, so any data the writer left after the block definitions
        // fails this check.
        EXPECT_EQ(back.report.bytesRead, back.report.fileSize);
        return back;
    }

    TempDir dir_;
    // Each test writes to this one path in its own temporary folder, so every write replaces the
    // previous one.
    fs::path path_ = dir_.path() / "out.jws";
};

TEST_F(JwsWriterTest, HeaderCarriesTheWrittenVersionFillerAndValuesAsHeld) {
    struct Case {
        int32_t target, written;
    };
    // The header as an independent writer lays it out, filler apart.
    JwsBuilder reference(700);
    FillHeader(reference.header, 4);
    reference.header.filler.assign(193, 0x2E);
    // Only the first 452 bytes, the header, are compared. The writer lays down 193 filler bytes of
    // 0x2E, whatever filler the source had.
    std::vector<uint8_t> expected = reference.build();
    expected.resize(452);

    JwsDocument doc;
    JwsBuilder source(700);
    FillHeader(source.header, 4); // with a filler of other bytes
    source.add(MakeLine(1));
    WriteFile(path_, source.build());
    ASSERT_TRUE(ReadJwsFile(doc, path_));

    // Targets 300 and 220 are written as 351 and 230; the other targets are written as given.
    for (Case c : {Case{600, 600}, Case{420, 420}, Case{351, 351}, Case{300, 351}, Case{230, 230},
                   Case{220, 230}, Case{700, 700}}) {
        SCOPED_TRACE(c.target);
        std::vector<uint8_t> bytes = write(doc, c.target);
        ASSERT_GT(bytes.size(), 462u);
        // The version bytes are copied from the output so that the comparison covers everything
        // else, and the version is then checked on its own.
        std::memcpy(expected.data() + 200, bytes.data() + 200, 4);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin()));
        EXPECT_EQ(static_cast<int32_t>(U32At(bytes, 200)), c.written);
        // Entity count 1, then the new-class tag of the line with its schema.
        EXPECT_EQ(U16At(bytes, 452), 1);
        EXPECT_EQ(U16At(bytes, 454), 0xFFFF);
        // The class schema after the new-class tag is the written version, so a line written for
        // target 300 carries 351.
        EXPECT_EQ(U16At(bytes, 456), c.written);
    }
}

TEST_F(JwsWriterTest, EveryTargetWritesLineWidthsEvenFor300) {
    JwsDocument doc = NewFigure(700);
    doc.entities = InRangeEveryKind(1);
    doc.entities.dimensions[0].sxf->mode = 0; // not decomposed: the same entities come back
    for (int32_t target : {600, 420, 351, 300}) {
        SCOPED_TRACE(target);
        JwsDocument back = roundTrip(doc, target);
        // Target 300 again comes back as 351, a version whose reader takes line widths, so the
        // widths survive every target.
        EXPECT_EQ(back.header.version.number(), target == 300 ? 351 : target);
        ASSERT_EQ(back.entities.size(), doc.entities.size());
        EXPECT_EQ(back.entities.lines, doc.entities.lines);
        EXPECT_EQ(back.entities.texts, doc.entities.texts);
        EXPECT_EQ(back.entities.solids, doc.entities.solids);
    }
}

// Below 4.20 an SXF dimension of a 4.20-or-later figure becomes the dimension
// and its six parts, in the list and in block definitions, and the counts
// say so; older figures hold no SXF part to decompose.
TEST_F(JwsWriterTest, SxfDimensionsAreDecomposedOnlyFromNewerSources) {
    struct Case {
        int32_t source, target;
        uint16_t sxfMode;
        int32_t extra;
    };
    // Parts are added only when three conditions all hold: the source is 420 or later, the target
    // is below 420 and the SXF mode is nonzero. Mode 0, targets 420 and 600, and sources 351 and
    // 419 each add none.
    for (Case c :
         {Case{700, 351, 2, 6}, Case{700, 300, 1, 6}, Case{420, 351, 2, 6}, Case{700, 351, 0, 0},
          Case{700, 420, 2, 0}, Case{700, 600, 2, 0}, Case{351, 351, 2, 0}, Case{419, 300, 2, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.source << " to " << c.target);
        JwsDocument doc = NewFigure(c.source);
        doc.entities.add(MakeLine(1));
        doc.entities.add(SxfDimension(c.sxfMode));
        doc.entities.add(MakeText(2));
        EntityStore inner;
        inner.add(SxfDimension(c.sxfMode));
        doc.blockDefinitions.push_back(MakeBlockDefinition(1, "b", inner));

        JwsDocument back = roundTrip(doc, c.target);
        EXPECT_EQ(back.header.entityCount, 3 + c.extra);
        EXPECT_EQ(back.entities.size(), static_cast<size_t>(3 + c.extra));
        EXPECT_EQ(back.entities.order.back().kind, kText);
        // The six parts are two lines and four points, placed before the text that followed the
        // dimension. Because the list's own line comes first, the second extension line lands at
        // lines[2].
        EXPECT_EQ(back.entities.points.size(), static_cast<size_t>(c.extra ? 4 : 0));
        if (c.extra) {
            EXPECT_EQ(back.entities.points[3].temporary, 1);
            EXPECT_EQ(back.entities.lines[2], doc.entities.dimensions[0].sxf->extensionLines[1]);
        }
        ASSERT_EQ(back.blockDefinitions.size(), 1u);
        // A definition's count includes its split-off parts, just as the entity count does.
        EXPECT_EQ(back.blockDefinitions[0].entityCount, 1 + c.extra);
        EXPECT_EQ(back.blockDefinitions[0].entities.size(), static_cast<size_t>(1 + c.extra));
        if (c.target >= 420) {
            EXPECT_EQ(back.entities.dimensions[0], doc.entities.dimensions[0]);
        }
    }
}

// Texts still naming an image by its temporary folder are written with the
// marker dropped: in text entities of the list and of block definitions,
// after cleaning, only at the start; never in dimension texts or font names.
TEST_F(JwsWriterTest, TemporaryImageMarkerIsDroppedFromTextEntitiesOnly) {
    struct Case {
        std::string content, written;
    };
    const std::string kMarked = "^@BM%temp%pic.bmp";
    for (Case c :
         {Case{kMarked, "^@BMpic.bmp"}, Case{"^@BM%temp%", "^@BM"}, Case{"^@BM%temp", "^@BM%temp"},
          Case{"x" + kMarked, "x" + kMarked}, Case{"^@BM%te\x01mp%a", "^@BMa"},
          Case{"\t" + kMarked, "^@BMpic.bmp"}, Case{"^@BM%temp%^@BM%temp%a", "^@BM^@BM%temp%a"},
          Case{"\x01\x02", " "}, Case{"", ""}}) {
        SCOPED_TRACE(c.content);
        JwsDocument doc = NewFigure(700);
        doc.entities.add(MakeText(1, "^@BM%temp%font", c.content));
        Dimension dimension = SxfDimension(0);
        dimension.text.text = kMarked;
        doc.entities.add(dimension);
        EntityStore inner;
        inner.add(MakeText(2, "f", c.content));
        doc.blockDefinitions.push_back(MakeBlockDefinition(1, "b", inner));

        JwsDocument back = roundTrip(doc, 600);
        EXPECT_EQ(back.entities.texts.at(0).text, c.written);
        EXPECT_EQ(back.entities.texts.at(0).fontName, "^@BM%temp%font");
        EXPECT_EQ(back.entities.dimensions.at(0).text.text, kMarked);
        EXPECT_EQ(back.blockDefinitions.at(0).entities.texts.at(0).text, c.written);
        EXPECT_EQ(doc.entities.texts[0].text, c.content); // the document is not changed
    }
}

TEST_F(JwsWriterTest, DrawingWriterKeepsTheTemporaryImageMarker) {
    JwwDocument doc;
    ClearDocument(doc);
    // JWW drawings take an eight-byte signature, unlike the seven of a figure.
    std::memcpy(doc.header.signature.data(), "JwwData.", 8);
    doc.header.version = kVersion700;
    doc.entities.add(MakeText(1, "f", "^@BM%temp%pic.bmp"));
    fs::path path = dir_.path() / "out.jww";
    ASSERT_TRUE(WriteJwwFile(doc, path, kVersion600));
    JwwDocument back;
    ASSERT_TRUE(ReadJwwFile(back, path));
    EXPECT_EQ(back.entities.texts.at(0).text, "^@BM%temp%pic.bmp");
}

// 65535 and more objects need the count escape (0xFFFF, then 32 bits);
// decomposed parts count like any entity.
TEST_F(JwsWriterTest, EntityCountUsesTheEscapeFrom65535) {
    struct Case {
        uint32_t lines;
        bool sxfDimension;
        int32_t target;
        uint32_t written;
    };
    // At target 351, 65528 lines plus one split dimension and its six parts reach 65535 objects.
    // At 420 the dimension stays whole, and the count of 65529 still fits in 16 bits.
    for (Case c : {Case{65534, false, 600, 65534}, Case{65535, false, 600, 65535},
                   Case{70000, false, 351, 70000}, Case{65528, true, 351, 65535},
                   Case{65528, true, 420, 65529}}) {
        SCOPED_TRACE(::testing::Message() << c.lines << " lines for " << c.target);
        JwsDocument doc = NewFigure(700);
        for (uint32_t i = 0; i < c.lines; ++i)
            doc.entities.add(Line{MakeCommon(1), 1.0 * i, 0, 0, 0});
        if (c.sxfDimension)
            doc.entities.add(SxfDimension(2));
        std::vector<uint8_t> bytes = write(doc, c.target);
        // Below 0xFFFF the count is a plain 16-bit word at 452; otherwise 0xFFFF there is followed
        // by the 32-bit count at 454.
        if (c.written < 0xFFFF) {
            EXPECT_EQ(U16At(bytes, 452), c.written);
        } else {
            EXPECT_EQ(U16At(bytes, 452), 0xFFFF);
            EXPECT_EQ(U32At(bytes, 454), c.written);
        }
        JwsDocument back;
        ASSERT_TRUE(ReadJwsFile(back, path_)) << back.report.reason;
        EXPECT_EQ(back.header.entityCount, static_cast<int32_t>(c.written));
        EXPECT_EQ(back.entities.size(), c.written);
    }
}

TEST_F(JwsWriterTest, FailedWriteLeavesNothingBehind) {
    JwsDocument doc = NewFigure(700);
    doc.entities.add(MakeLine(1));
    const Result<void> intoMissingFolder =
        WriteJwsFile(doc, dir_.path() / "missing" / "out.jws", kVersion600);
    ASSERT_FALSE(intoMissingFolder);
    EXPECT_EQ(intoMissingFolder.error(),
              (messages::Message{messages::MessageId::CannotCreateInFolder,
                                 {messages::SystemError(ENOENT)}}));

    // Both failures must leave no file behind, so the temporary folder is still empty at the end.
    JwsDocument uncleared; // never cleared: no layer groups to write
    const Result<void> withoutLayerGroups = WriteJwsFile(uncleared, path_, kVersion600);
    ASSERT_FALSE(withoutLayerGroups);
    EXPECT_EQ(withoutLayerGroups.error(),
              (messages::Message{messages::MessageId::NoLayerGroups, {}}));
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}

} // namespace
} // namespace torvane::testing
