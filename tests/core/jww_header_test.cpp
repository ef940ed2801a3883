// SPDX-License-Identifier: MIT
// The JWW header for every version the reader accepts.
#include "JwwReadFixture.h"
#include "support/MessageChecks.h"
#include "support/SampleEntities.h"

namespace torvane {
namespace {

using testing::DrawingLayout;
using testing::JwwBuilder;
using testing::MakeLine;

// A builder whose header has a distinct value in each section whose place
// depends on the sections before it.
JwwBuilder BuilderWithMarkedHeader(int32_t version) {
    // Each value set below lies in a different header section, so a section of the wrong size for
    // the version shifts every later value and the test sees wrong numbers instead of merely a
    // wrong total length.
    JwwBuilder b(version);
    JwwHeader& v = b.header.values;
    v.memo = "memo";
    v.maxLineWidth = 9;
    v.shadowLevel = 1.5;
    v.wallShadowLevel = 2.5;
    v.skyMapLevel = 3.5;
    v.skyMapRadius = 4.5;
    v.screenScale = 5.5;
    v.rangeOriginY = 6.5;
    // Scale i is 10 + i, so index 3 reads back as 13.0 and index 4 as 14.0, while group i is i.
    // The test expects index 4 as 1.0 and group 0 as -1 when the mark-jump section is only 96
    // bytes.
    for (int i = 0; i < kMarkJumpCount; ++i) {
        v.markJumpScale[i] = 10.0 + i;
        v.markJumpLayerGroup[i] = i;
    }
    v.block231bInt = 77;
    v.multiLineSpacing[0] = 7.5;
    // Option 0 and the option-11 pair sit in the print-option section, which is 0 bytes for 221
    // and 224, so there they must read back as 0.
    v.options[0] = 11;
    v.option11Tens = 3;
    v.option11Units = 7;
    // The values at 37, 38 and 40 mark the 104-, 136- and 144-byte forms of the print-option
    // section in turn.
    v.ints223[0] = 223;
    v.doubles225[3] = 225.5;
    v.solidColorMode = 1;
    v.solidDefaultColor = 0x00ABCDEF;
    v.textWidth = 8.5;
    v.shiftY[2] = 9.25;
    b.header.pens[9].pointRadius = 0.75;
    b.header.doubleLineTypes[3].printPitch = 99;
    // Index 256 of the colours and index 32 of the line types are the last of the 257 and 33
    // entries counted in ExpectedHeaderSize, and they are present only from 420.
    b.header.extendedColors[256].name = "ext";
    b.header.extendedLineTypes[32].segments[9] = 3.25;
    b.header.textTypes[9].color = 6;
    // One line after the header lets the test check that the entity list starts right where the
    // header ends.
    b.add(MakeLine(1));
    return b;
}

// Byte sizes of the three header sections whose length depends on the version, and whether the
// extended colour and line-type tables follow the print options.
struct SectionSizes {
    int32_t version;
    size_t shadowStudy, markJumps, printOptions;
    bool extendedTables;
};

// The documented sizes of the sections that change with the version.
const SectionSizes kSectionSizes[] = {
    {220, 28, 96, 44, false},   {221, 28, 96, 0, false},    {223, 28, 96, 104, false},
    {224, 28, 96, 0, false},    {225, 28, 96, 136, false},  {230, 28, 96, 144, false},
    {231, 44, 280, 144, false}, {300, 44, 280, 144, false}, {350, 44, 280, 144, false},
    {351, 44, 280, 144, false}, {419, 44, 280, 144, false}, {420, 44, 280, 144, true},
    {600, 44, 280, 144, true},  {700, 44, 280, 144, true},
};

// Adds the fixed sections to the three variable ones, with the extended tables only when present.
// The memo is one length byte plus four characters, and names is one zero length byte for each of
// the 256 layer and 16 group names, all empty here. In the extended part, the 3 is the three
// characters of "ext".
size_t ExpectedHeaderSize(const SectionSizes& s) {
    // "memo" and the extended colour name "ext" are the only non-empty strings.
    const size_t memo = 1 + 4, names = 272, extended = 2056 + 257 * (1 + 16) + 3 + 528 + 33 * 85;
    // The 12 is the eight-byte signature and the four-byte version. Worked: version 220 gives 4041
    // bytes, and version 600, with 44, 280 and 144 plus 9761 bytes of extended tables, gives
    // 14102.
    return 12 + memo + 2376 + 56 + 28 + 72 + names + s.shadowStudy + 52 + s.markJumps + 168 + 160 +
           128 + 164 + s.printOptions + (s.extendedTables ? extended : 0) + 280 + 100;
}

class JwwHeaderTest : public JwwReadTest {};

TEST_F(JwwHeaderTest, SectionSizesFollowTheVersion) {
    for (const SectionSizes& s : kSectionSizes) {
        SCOPED_TRACE(s.version);
        JwwBuilder b = BuilderWithMarkedHeader(s.version);
        DrawingLayout layout;
        // build() records in `layout` where the entity list begins, so the reader's result is
        // compared with the offset the builder really wrote.
        ASSERT_TRUE(read(b.build(&layout))) << doc.report.reason;
        EXPECT_EQ(layout.entityListOffset, ExpectedHeaderSize(s));

        const JwwHeader& h = doc.header;
        EXPECT_EQ(h.version.number(), s.version);
        EXPECT_EQ(h.memo, "memo");
        EXPECT_EQ(h.maxLineWidth, 9);
        EXPECT_EQ(h.wallShadowLevel, 2.5);
        EXPECT_EQ(h.screenScale, 5.5);
        EXPECT_EQ(h.rangeOriginY, 6.5);
        EXPECT_EQ(h.markJumpScale[3], 13.0);
        // A 280-byte mark-jump section holds index 4, the layer groups and block231bInt. With 96
        // bytes only index 3 and below come back, and the rest keep the reader's defaults 1.0, -1
        // and 0.
        const bool fullMarkJumps = s.markJumps == 280;
        EXPECT_EQ(h.markJumpScale[4], fullMarkJumps ? 14.0 : 1.0);
        EXPECT_EQ(h.markJumpLayerGroup[0], fullMarkJumps ? 0 : -1);
        EXPECT_EQ(h.block231bInt, fullMarkJumps ? 77 : 0);
        EXPECT_EQ(h.multiLineSpacing[0], 7.5);
        EXPECT_EQ(doc.pens[9].pointRadius, 0.75);
        EXPECT_EQ(doc.doubleLineTypes[3].printPitch, 99);

        // Each threshold is a form of the print-option section. For 223 (104 bytes), ints223 is
        // read but doubles225 is not, and for 221 (0 bytes) none of these values is read.
        EXPECT_EQ(h.options[0], s.printOptions >= 44 ? 11 : 0);
        EXPECT_EQ(h.option11Tens, s.printOptions >= 44 ? 3 : 0);
        EXPECT_EQ(h.ints223[0], s.printOptions >= 104 ? 223 : 0);
        EXPECT_EQ(h.doubles225[3], s.printOptions >= 136 ? 225.5 : 0.0);
        EXPECT_EQ(h.solidDefaultColor, s.printOptions >= 144 ? 0x00ABCDEF : 0);

        // The extended tables appear only from 420, so below it the colour name stays empty and
        // the segment stays 0.
        EXPECT_EQ(doc.extendedColors[256].name, s.extendedTables ? "ext" : "");
        EXPECT_EQ(doc.extendedLineTypes[32].segments[9], s.extendedTables ? 3.25 : 0.0);
        EXPECT_EQ(doc.textTypes[9].color, 6);
        EXPECT_EQ(h.textWidth, 8.5);
        EXPECT_EQ(h.shiftY[2], 9.25);

        // The single line is found and matches, which confirms the reader left the header at the
        // same offset.
        ASSERT_EQ(doc.entities.lines.size(), 1u);
        EXPECT_EQ(doc.entities.lines[0].endY, MakeLine(1).endY);
    }
}

// The shadow section grows from 28 to 44 bytes at 231, but the sky-map level and radius are kept
// only from 300. Version 299 lies between table rows and must behave like 231.
TEST_F(JwwHeaderTest, SkyMapValuesAreStoredOnlyFrom300On) {
    struct Case {
        int32_t version;
        double expectedLevel;
    };
    for (Case c :
         {Case{230, 0.0}, Case{231, 0.0}, Case{299, 0.0}, Case{300, 3.5}, Case{700, 3.5}}) {
        ASSERT_TRUE(read(BuilderWithMarkedHeader(c.version).build())) << c.version;
        EXPECT_EQ(doc.header.skyMapLevel, c.expectedLevel) << c.version;
        // The radius follows the level: it is 0 whenever the level is, and 4.5 otherwise.
        EXPECT_EQ(doc.header.skyMapRadius, c.expectedLevel == 0 ? 0.0 : 4.5) << c.version;
        // The screen scale is read in every case, so the shadow section was skipped at its full
        // size even where the sky-map values are dropped.
        EXPECT_EQ(doc.header.screenScale, 5.5) << c.version;
    }
}

TEST_F(JwwHeaderTest, Option11IsSplitIntoTensAndUnits) {
    struct Case {
        int32_t stored, tens, units;
    };
    // The stored value splits with C++ truncating division and remainder: 37 gives 3 and 7, and
    // -13 gives -1 and -3, not -2 and 7.
    for (Case c : {Case{37, 3, 7}, Case{7, 0, 7}, Case{0, 0, 0}, Case{-13, -1, -3}}) {
        JwwBuilder b(600);
        b.header.option11 = c.stored;
        ASSERT_TRUE(read(b.build()));
        EXPECT_EQ(doc.header.option11Tens, c.tens) << c.stored;
        EXPECT_EQ(doc.header.option11Units, c.units) << c.stored;
    }
}

// Reading stops after the signature and the version. stopOffset 8 is where the version begins, and
// no later field is filled.
TEST_F(JwwHeaderTest, VersionBelow220IsRejectedAfterTwelveBytes) {
    JwwBuilder b = BuilderWithMarkedHeader(219);
    EXPECT_FALSE(read(b.build()));
    EXPECT_EQ(doc.header.version.number(), 219);
    EXPECT_EQ(std::string(doc.header.signature.data(), 8), "JwwData.");
    EXPECT_EQ(doc.report.bytesRead, 12u);
    EXPECT_EQ(doc.report.stopOffset, 8u);
    EXPECT_EQ(doc.report.reason,
              (messages::Message{messages::MessageId::VersionTooOld, {"219", "2.20"}}));
    EXPECT_EQ(doc.header.memo, "");
    EXPECT_EQ(doc.header.maxLineWidth, 0);
    EXPECT_EQ(doc.entities.size(), 0u);
}

TEST_F(JwwHeaderTest, HeaderValuesAndNamesReachTheDocument) {
    JwwBuilder b(700);
    JwwHeader& v = b.header.values;
    // A 300-character memo exceeds 254, so its length needs the three-byte form shown in the
    // length-prefix test.
    v.memo = std::string(300, 'm');
    v.paperSize = 3;
    v.reserved[13] = -5;
    v.dimensionReserved = 12;
    v.gridOriginY = -2.5;
    b.header.layerGroups[15].name = "group15";
    b.header.layerGroups[15].scale = 50;
    // With 16 layers to a group, group 15 layer 15 is index 255, the last of the 256 layers.
    b.header.layers[16 * 15 + 15].name = "last layer";
    b.header.layers[16 * 15 + 15].protection = 2;
    // The field order is colour, width, print colour, print width and point radius, as the checks
    // below read them.
    b.header.pens[3] = Pen{5, 6, 7, 8, 0.5};
    b.header.extendedColors[0] = ExtendedColor{0x123456, 4, "SXF colour", 0x654321, 3, 0.25};
    b.header.extendedLineTypes[0].name = "SXF line";
    b.header.extendedLineTypes[0].segmentCount = 2;
    ASSERT_TRUE(read(b.build())) << doc.report.reason;

    EXPECT_EQ(doc.header.memo, std::string(300, 'm'));
    EXPECT_EQ(doc.header.paperSize, 3);
    EXPECT_EQ(doc.header.reserved[13], -5);
    EXPECT_EQ(doc.header.dimensionReserved, 12);
    EXPECT_EQ(doc.header.gridOriginY, -2.5);
    EXPECT_EQ(doc.layerGroups[15].name, "group15");
    EXPECT_EQ(doc.layerGroups[15].scale, 50);
    EXPECT_EQ(doc.layers[255].name, "last layer");
    EXPECT_EQ(doc.layers[255].protection, 2);
    EXPECT_EQ(doc.pens[3].color, 5);
    EXPECT_EQ(doc.pens[3].width, 6);
    EXPECT_EQ(doc.pens[3].printColor, 7);
    EXPECT_EQ(doc.pens[3].printWidth, 8);
    EXPECT_EQ(doc.pens[3].pointRadius, 0.5);
    const ExtendedColor& c = doc.extendedColors[0];
    EXPECT_EQ(c.color, 0x123456);
    EXPECT_EQ(c.width, 4);
    EXPECT_EQ(c.name, "SXF colour");
    EXPECT_EQ(c.printColor, 0x654321);
    EXPECT_EQ(c.printWidth, 3);
    EXPECT_EQ(c.pointRadius, 0.25);
    EXPECT_EQ(doc.extendedLineTypes[0].name, "SXF line");
    EXPECT_EQ(doc.extendedLineTypes[0].segmentCount, 2);
    EXPECT_TRUE(doc.report.complete);
}

TEST_F(JwwHeaderTest, FileEndingInsideTheHeaderKeepsTheVersion) {
    std::vector<uint8_t> bytes = BuilderWithMarkedHeader(600).build();
    // Version 600's header is 14102 bytes long, so a file cut at 3000 ends inside it, after the
    // version and memo.
    bytes.resize(3000);
    EXPECT_FALSE(read(bytes));
    EXPECT_EQ(doc.header.version.number(), 600);
    EXPECT_EQ(doc.header.memo, "memo");
    EXPECT_LE(doc.report.stopOffset, 3000u);
    // The reason names the header section, and its stop kind tells that the data ran out there.
    EXPECT_EQ(doc.report.reason.id, messages::MessageId::InHeaderSection) << doc.report.reason;
    EXPECT_EQ(messages::StopKind(doc.report.reason), messages::MessageId::UnexpectedEnd);
}

// Opening fails before any byte is read, so the version stays 0 and the reason carries the system
// error.
TEST_F(JwwHeaderTest, MissingFileLeavesVersionZero) {
    EXPECT_FALSE(ReadJwwFile(doc, dir.path() / "absent.jww"));
    EXPECT_EQ(doc.header.version.number(), 0);
    EXPECT_EQ(doc.report.reason, (messages::Message{messages::MessageId::CannotOpen,
                                                    {messages::SystemError(ENOENT)}}));
}

} // namespace
} // namespace torvane
