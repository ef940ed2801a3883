// SPDX-License-Identifier: MIT
#include "adjust/AttributeMapping.h"
#include "adjust/TableRepairs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace torvane {
namespace {

using namespace std::string_literals;

const std::string kFullWidthSpace = "\x81\x40";

// --- Pen settings ----------------------------------------------------------

struct PenCase {
    const char* what;
    Pen in;
    Pen expected;
};

class PenClampTest : public ::testing::TestWithParam<PenCase> {};

// Writes the case into pens 1 and 9 only: entry 0 has its own print-colour rule, and the ten-pen
// test below shows that 9 is the highest index that is clamped.
TEST_P(PenClampTest, ClampsEveryFieldOfAPen) {
    const PenCase& c = GetParam();
    std::vector<Pen> pens(kPenCount);
    pens[1] = c.in;
    pens[9] = c.in;
    ClampPenSettings(pens);
    for (int i : {1, 9}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pens[i].color, c.expected.color);
        EXPECT_EQ(pens[i].width, c.expected.width);
        EXPECT_EQ(pens[i].printColor, c.expected.printColor);
        EXPECT_EQ(pens[i].printWidth, c.expected.printWidth);
        EXPECT_EQ(pens[i].pointRadius, c.expected.pointRadius);
    }
}

// From these cases, width is held to 1..16, printWidth to 1..500 and pointRadius to 0.1..10.0 at
// the nearest bound. A colour or print colour outside 0..0xFFFFFF becomes 0, not the nearest
// bound: in "above", 17 becomes 16 and 10.5 becomes 10.0, but 0x1000000 becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Pens, PenClampTest,
    ::testing::Values(PenCase{"below", {-1, 0, -1, 0, 0.05}, {0, 1, 0, 1, 0.1}},
                      PenCase{
                          "above", {0x1000000, 17, 0x1000000, 600, 10.5}, {0, 16, 0, 500, 10.0}},
                      PenCase{"lower bounds", {0, 1, 0, 1, 0.1}, {0, 1, 0, 1, 0.1}},
                      PenCase{"upper bounds",
                              {0xFFFFFF, 16, 0xFFFFFF, 500, 10.0},
                              {0xFFFFFF, 16, 0xFFFFFF, 500, 10.0}},
                      PenCase{"typical", {0x00FF00, 3, 255, 25, 0.5}, {0x00FF00, 3, 255, 25, 0.5}},
                      PenCase{"negative width", {1, -5, 1, -5, -1.0}, {1, 1, 1, 1, 0.1}}),
    [](const auto& info) {
        // gtest parameter names may hold only letters, digits and underscores, so "lower bounds"
        // becomes "lower_bounds".
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Entry 0's print colour is forced to 0xFFFFFF, while entry 1 keeps its valid 255. The second call
// shows that entry 0 is overwritten even when it holds an in-range value, not only an invalid one.
TEST(ClampPenSettings, EntryZeroAlwaysPrintsWhite) {
    std::vector<Pen> pens(kPenCount, Pen{0, 1, 255, 1, 1.0});
    pens[0].printColor = -1;
    ClampPenSettings(pens);
    EXPECT_EQ(pens[0].printColor, 0xFFFFFF);
    EXPECT_EQ(pens[1].printColor, 255);

    pens[0].printColor = 255;
    ClampPenSettings(pens);
    EXPECT_EQ(pens[0].printColor, 0xFFFFFF);
}

TEST(ClampPenSettings, TouchesOnlyTheTenPensOfAShortOrLongTable) {
    // With twelve entries, entries 0..9 are clamped (width 0 becomes 1 at index 9), while 10 and
    // 11 keep width 0 and colour -1.
    std::vector<Pen> pens(12, Pen{-1, 0, -1, 0, 0.0});
    ClampPenSettings(pens);
    EXPECT_EQ(pens[9].width, 1);
    EXPECT_EQ(pens[10].width, 0);
    EXPECT_EQ(pens[11].color, -1);

    // A two-entry table still gets both entries repaired, including the white print colour for
    // entry 0, so the function walks only the entries present.
    std::vector<Pen> shortTable(2, Pen{-1, 0, -1, 0, 0.0});
    ClampPenSettings(shortTable);
    EXPECT_EQ(shortTable[0].printColor, 0xFFFFFF);
    EXPECT_EQ(shortTable[1].width, 1);

    ClampPenSettings({}); // nothing to repair, nothing to touch
}

// --- Text type colours -----------------------------------------------------

TEST(ClampTextTypeColors, KeepsStandardAndExtendedColoursOnly) {
    // Colours 1..9 and 101..356 are kept, and anything else becomes 2. The pairs 9/10, 100/101 and
    // 356/357 pin both edges of each range, and -1 and INT32_MAX cover sign and size.
    const std::vector<std::pair<int32_t, int32_t>> cases = {
        {0, 2},     {1, 1},     {9, 9},   {10, 2}, {100, 2},
        {101, 101}, {356, 356}, {357, 2}, {-1, 2}, {0x7FFFFFFF, 2},
    };
    for (const auto& [in, expected] : cases) {
        SCOPED_TRACE(in);
        std::vector<TextStyle> types(kTextTypeCount);
        for (auto& type : types) {
            type.color = in;
        }
        ClampTextTypeColors(types);
        for (const auto& type : types) {
            EXPECT_EQ(type.color, expected);
        }
    }
}

TEST(ClampTextTypeColors, LeavesSizesAndEntriesBeyondTenAlone) {
    // With eleven entries, index 0's out-of-range 100 becomes 2 while its width, height and
    // spacing are unchanged. Index 10 keeps the same 100, so only the first ten entries are
    // checked.
    std::vector<TextStyle> types(11, TextStyle{2.5, 3.5, 0.5, 100});
    ClampTextTypeColors(types);
    EXPECT_EQ(types[0].color, 2);
    EXPECT_EQ(types[0].width, 2.5);
    EXPECT_EQ(types[0].height, 3.5);
    EXPECT_EQ(types[0].spacing, 0.5);
    EXPECT_EQ(types[10].color, 100);
}

// --- Extended colours ------------------------------------------------------

TEST(NormalizeExtendedColors, NamesBlankEntriesAndKeepsOthersVerbatim) {
    // A name counts as blank when it holds nothing but spaces, tabs, control bytes or
    // kFullWidthSpace; a blank name becomes "Color_" plus its index, here 5. A non-blank name is
    // not trimmed. Only the exact pair 81 40 counts, not 81 41, and 0x7F is not treated as a
    // control byte.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "Color_5"},
        {kFullWidthSpace + " ", "Color_5"},
        {" \t\x01" + kFullWidthSpace, "Color_5"},
        {" Red ", " Red "}, // not blank: stays as it was
        {kFullWidthSpace + "A", kFullWidthSpace + "A"},
        {"\x81\x41", "\x81\x41"}, // another double-byte character
        {"\x7f", "\x7f"},         // DEL is no control byte here
    };
    for (const auto& [in, expected] : cases) {
        SCOPED_TRACE(in);
        std::vector<ExtendedColor> colors(kExtendedColorCount);
        colors[5].name = in;
        NormalizeExtendedColors(colors);
        EXPECT_EQ(colors[5].name, expected);
    }
}

// Default entries have empty names, so each gets a generated name made from its decimal index with
// no padding: 17 gives "Color_17". Index 256 shows the table has at least 257 entries.
TEST(NormalizeExtendedColors, NumbersGeneratedNamesByIndex) {
    std::vector<ExtendedColor> colors(kExtendedColorCount);
    NormalizeExtendedColors(colors);
    EXPECT_EQ(colors[0].name, "Color_0");
    EXPECT_EQ(colors[17].name, "Color_17");
    EXPECT_EQ(colors[256].name, "Color_256");
}

// Entries up to 16 keep their own print colour. From 17 on, the print colour is overwritten with
// the screen colour, with 16 and 17 marking the edge.
TEST(NormalizeExtendedColors, UserDefinedEntriesPrintInTheirScreenColour) {
    std::vector<ExtendedColor> colors(kExtendedColorCount);
    for (auto& color : colors) {
        color.color = 0x123456;
        color.printColor = 0x654321;
    }
    NormalizeExtendedColors(colors);
    EXPECT_EQ(colors[5].printColor, 0x654321);
    EXPECT_EQ(colors[16].printColor, 0x654321);
    EXPECT_EQ(colors[17].printColor, 0x123456);
    EXPECT_EQ(colors[256].printColor, 0x123456);
}

// A three-entry table still gets its entries named. In a table one entry longer than
// kExtendedColorCount, the extra entry keeps its empty name, so repair stops at the table's fixed
// size.
TEST(NormalizeExtendedColors, RepairsOnlyTheEntriesPresent) {
    std::vector<ExtendedColor> colors(3);
    NormalizeExtendedColors(colors);
    EXPECT_EQ(colors[2].name, "Color_2");

    std::vector<ExtendedColor> longTable(kExtendedColorCount + 1);
    NormalizeExtendedColors(longTable);
    EXPECT_EQ(longTable[kExtendedColorCount].name, "");
}

// --- Extended line types ---------------------------------------------------

constexpr int32_t kSolid = static_cast<int32_t>(0xFFFFFFFFu);
constexpr int32_t kSimpleDash = static_cast<int32_t>(0xC3C3C3C3u);

// Fills all ten segments whatever segmentCount says, with even indices negative and odd ones
// positive: j=0 gives -1.5 and j=1 gives 2.5. ExpectKeptWithPositiveSegments expects j + 1.5 for
// every j, so a kept entry has each segment made positive, including segments past its count.
ExtendedLineType CustomLineType(int32_t segmentCount) {
    ExtendedLineType type;
    type.pattern = 0x12345678;
    type.unitDots = 3;
    type.pitch = 4;
    type.printPitch = 5;
    type.name = "Mine";
    type.segmentCount = segmentCount;
    for (int j = 0; j < 10; ++j) {
        type.segments[j] = (j % 2 == 0) ? -(j + 1.5) : (j + 1.5);
    }
    return type;
}

// The rebuilt form: pattern kSimpleDash, unitDots 8, pitch 1, printPitch 8, two segments of 1.0,
// the other eight zeroed, and a name generated from the index.
void ExpectSimpleDash(const ExtendedLineType& type, const std::string& name) {
    EXPECT_EQ(type.pattern, kSimpleDash);
    EXPECT_EQ(type.unitDots, 8);
    EXPECT_EQ(type.pitch, 1);
    EXPECT_EQ(type.printPitch, 8);
    EXPECT_EQ(type.name, name);
    EXPECT_EQ(type.segmentCount, 2);
    EXPECT_EQ(type.segments[0], 1.0);
    EXPECT_EQ(type.segments[1], 1.0);
    for (int j = 2; j < 10; ++j) {
        EXPECT_EQ(type.segments[j], 0.0) << j;
    }
}

void ExpectKeptWithPositiveSegments(const ExtendedLineType& type,
                                    const ExtendedLineType& original) {
    EXPECT_EQ(type.pattern, original.pattern);
    EXPECT_EQ(type.unitDots, original.unitDots);
    EXPECT_EQ(type.pitch, original.pitch);
    EXPECT_EQ(type.printPitch, original.printPitch);
    EXPECT_EQ(type.name, original.name);
    EXPECT_EQ(type.segmentCount, original.segmentCount);
    for (int j = 0; j < 10; ++j) {
        EXPECT_EQ(type.segments[j], j + 1.5) << j;
    }
}

TEST(NormalizeExtendedLineTypes, RebuildsBrokenUserDefinedEntries) {
    // Negative, zero and odd counts, and 10, all make a user-defined entry be rebuilt. Indices 20
    // and 32 show this holds above 17, and the valid counts are the even ones from 2 to 8.
    for (int32_t count : {-2, 0, 1, 3, 5, 7, 9, 10}) {
        SCOPED_TRACE(count);
        std::vector<ExtendedLineType> types(kExtendedLineTypeCount);
        types[20] = CustomLineType(count);
        types[32] = CustomLineType(count);
        NormalizeExtendedLineTypes(types);
        ExpectSimpleDash(types[20], "LType_20");
        ExpectSimpleDash(types[32], "LType_32");
    }
}

TEST(NormalizeExtendedLineTypes, KeepsUserDefinedEntriesWithEvenSegmentCounts) {
    // For counts 2, 4, 6 and 8, the entry keeps every field, including pattern and the name
    // "Mine". Only the signs of its segments change.
    for (int32_t count : {2, 4, 6, 8}) {
        SCOPED_TRACE(count);
        std::vector<ExtendedLineType> types(kExtendedLineTypeCount);
        const ExtendedLineType original = CustomLineType(count);
        types[17] = original;
        NormalizeExtendedLineTypes(types);
        ExpectKeptWithPositiveSegments(types[17], original);
    }
}

TEST(NormalizeExtendedLineTypes, NeverTreatsPredefinedEntriesAsBroken) {
    // Count 3 would rebuild an entry from 17 on, but entries 0, 10 and 16 are kept (with positive
    // segments), so the count rule starts at index 17.
    for (int index : {0, 10, 16}) {
        SCOPED_TRACE(index);
        std::vector<ExtendedLineType> types(kExtendedLineTypeCount);
        const ExtendedLineType original = CustomLineType(3);
        types[index] = original;
        NormalizeExtendedLineTypes(types);
        ExpectKeptWithPositiveSegments(types[index], original);
    }
}

TEST(NormalizeExtendedLineTypes, FillsEmptyPatternsAndBlankNames) {
    std::vector<ExtendedLineType> types(kExtendedLineTypeCount);
    // Index 3 gets kSolid and "LType_3" because its name is blank. Index 18 has a valid count of
    // 4, so it is not rebuilt, but its zero pattern still becomes kSolid and its blank name is
    // replaced. Index 19's non-blank name is kept.
    types[3].name = kFullWidthSpace;
    types[18].segmentCount = 4;
    types[18].name = " ";
    types[19].segmentCount = 6;
    types[19].name = "Keep me";
    NormalizeExtendedLineTypes(types);
    EXPECT_EQ(types[3].pattern, kSolid);
    EXPECT_EQ(types[3].name, "LType_3");
    EXPECT_EQ(types[18].pattern, kSolid);
    EXPECT_EQ(types[18].name, "LType_18");
    EXPECT_EQ(types[19].name, "Keep me");
}

// A file older than 4.20 leaves the table zero-filled; it is repaired like
// any other table.
TEST(NormalizeExtendedLineTypes, RepairsAZeroFilledTable) {
    // Default entries have count 0, so entries 0..16 only gain kSolid and a name. From 17 on,
    // count 0 is broken, so every entry is rebuilt as the simple dash.
    std::vector<ExtendedLineType> types(kExtendedLineTypeCount);
    NormalizeExtendedLineTypes(types);
    for (int n = 0; n < kExtendedLineTypeCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(types[n].name, "LType_" + std::to_string(n));
        if (n <= 16) {
            EXPECT_EQ(types[n].pattern, kSolid);
            EXPECT_EQ(types[n].segmentCount, 0);
        } else {
            ExpectSimpleDash(types[n], "LType_" + std::to_string(n));
        }
    }
}

TEST(NormalizeExtendedLineTypes, RepairsOnlyTheEntriesPresent) {
    // The entry at kExtendedLineTypeCount stays at pattern 0 with an empty name. An 18-entry table
    // still has its index 17 rebuilt, so only the present entries inside the fixed size are
    // repaired.
    std::vector<ExtendedLineType> types(kExtendedLineTypeCount + 1);
    NormalizeExtendedLineTypes(types);
    EXPECT_EQ(types[kExtendedLineTypeCount].pattern, 0);
    EXPECT_EQ(types[kExtendedLineTypeCount].name, "");

    std::vector<ExtendedLineType> shortTable(18);
    NormalizeExtendedLineTypes(shortTable);
    ExpectSimpleDash(shortTable[17], "LType_17");
}

} // namespace
} // namespace torvane
