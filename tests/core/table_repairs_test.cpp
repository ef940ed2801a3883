#include "adjust/jwhosei.h"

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
    TColorNo in;
    TColorNo expected;
};

class PenClampTest : public ::testing::TestWithParam<PenCase> {};

TEST_P(PenClampTest, ClampsEveryFieldOfAPen) {
    const PenCase& c = GetParam();
    std::vector<TColorNo> pens(kPenCount);
    pens[1] = c.in;
    pens[9] = c.in;
    ClampPenSettings(pens);
    for (int i : {1, 9}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pens[i].Color, c.expected.Color);
        EXPECT_EQ(pens[i].Width, c.expected.Width);
        EXPECT_EQ(pens[i].PrintColor, c.expected.PrintColor);
        EXPECT_EQ(pens[i].PrintWidth, c.expected.PrintWidth);
        EXPECT_EQ(pens[i].PointRadius, c.expected.PointRadius);
    }
}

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
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(ClampPenSettings, EntryZeroAlwaysPrintsWhite) {
    std::vector<TColorNo> pens(kPenCount, TColorNo{0, 1, 255, 1, 1.0});
    pens[0].PrintColor = -1;
    ClampPenSettings(pens);
    EXPECT_EQ(pens[0].PrintColor, 0xFFFFFF);
    EXPECT_EQ(pens[1].PrintColor, 255);

    pens[0].PrintColor = 255;
    ClampPenSettings(pens);
    EXPECT_EQ(pens[0].PrintColor, 0xFFFFFF);
}

TEST(ClampPenSettings, TouchesOnlyTheTenPensOfAShortOrLongTable) {
    std::vector<TColorNo> pens(12, TColorNo{-1, 0, -1, 0, 0.0});
    ClampPenSettings(pens);
    EXPECT_EQ(pens[9].Width, 1);
    EXPECT_EQ(pens[10].Width, 0);
    EXPECT_EQ(pens[11].Color, -1);

    std::vector<TColorNo> shortTable(2, TColorNo{-1, 0, -1, 0, 0.0});
    ClampPenSettings(shortTable);
    EXPECT_EQ(shortTable[0].PrintColor, 0xFFFFFF);
    EXPECT_EQ(shortTable[1].Width, 1);

    ClampPenSettings({}); // nothing to repair, nothing to touch
}

// --- Text type colours -----------------------------------------------------

TEST(ClampTextTypeColors, KeepsStandardAndExtendedColoursOnly) {
    const std::vector<std::pair<int32_t, int32_t>> cases = {
        {0, 2},     {1, 1},     {9, 9},   {10, 2}, {100, 2},
        {101, 101}, {356, 356}, {357, 2}, {-1, 2}, {0x7FFFFFFF, 2},
    };
    for (const auto& [in, expected] : cases) {
        SCOPED_TRACE(in);
        std::vector<TMojiType> types(kTextTypeCount);
        for (auto& type : types) {
            type.Color = in;
        }
        ClampTextTypeColors(types);
        for (const auto& type : types) {
            EXPECT_EQ(type.Color, expected);
        }
    }
}

TEST(ClampTextTypeColors, LeavesSizesAndEntriesBeyondTenAlone) {
    std::vector<TMojiType> types(11, TMojiType{2.5, 3.5, 0.5, 100});
    ClampTextTypeColors(types);
    EXPECT_EQ(types[0].Color, 2);
    EXPECT_EQ(types[0].width, 2.5);
    EXPECT_EQ(types[0].height, 3.5);
    EXPECT_EQ(types[0].spacing, 0.5);
    EXPECT_EQ(types[10].Color, 100);
}

// --- Extended colours ------------------------------------------------------

TEST(NormalizeExtendedColors, NamesBlankEntriesAndKeepsOthersVerbatim) {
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
        std::vector<TColorExNo> colors(kExtendedColorCount);
        colors[5].Name = in;
        NormalizeExtendedColors(colors);
        EXPECT_EQ(colors[5].Name, expected);
    }
}

TEST(NormalizeExtendedColors, NumbersGeneratedNamesByIndex) {
    std::vector<TColorExNo> colors(kExtendedColorCount);
    NormalizeExtendedColors(colors);
    EXPECT_EQ(colors[0].Name, "Color_0");
    EXPECT_EQ(colors[17].Name, "Color_17");
    EXPECT_EQ(colors[256].Name, "Color_256");
}

TEST(NormalizeExtendedColors, UserDefinedEntriesPrintInTheirScreenColour) {
    std::vector<TColorExNo> colors(kExtendedColorCount);
    for (auto& color : colors) {
        color.Color = 0x123456;
        color.PrintColor = 0x654321;
    }
    NormalizeExtendedColors(colors);
    EXPECT_EQ(colors[5].PrintColor, 0x654321);
    EXPECT_EQ(colors[16].PrintColor, 0x654321);
    EXPECT_EQ(colors[17].PrintColor, 0x123456);
    EXPECT_EQ(colors[256].PrintColor, 0x123456);
}

TEST(NormalizeExtendedColors, RepairsOnlyTheEntriesPresent) {
    std::vector<TColorExNo> colors(3);
    NormalizeExtendedColors(colors);
    EXPECT_EQ(colors[2].Name, "Color_2");

    std::vector<TColorExNo> longTable(kExtendedColorCount + 1);
    NormalizeExtendedColors(longTable);
    EXPECT_EQ(longTable[kExtendedColorCount].Name, "");
}

// --- Extended line types ---------------------------------------------------

constexpr int32_t kSolid = static_cast<int32_t>(0xFFFFFFFFu);
constexpr int32_t kSimpleDash = static_cast<int32_t>(0xC3C3C3C3u);

TLineTypeExNo CustomLineType(int32_t segmentCount) {
    TLineTypeExNo type;
    type.Pattern = 0x12345678;
    type.UnitDots = 3;
    type.Pitch = 4;
    type.PrintPitch = 5;
    type.Name = "Mine";
    type.SegmentCount = segmentCount;
    for (int j = 0; j < 10; ++j) {
        type.Segments[j] = (j % 2 == 0) ? -(j + 1.5) : (j + 1.5);
    }
    return type;
}

void ExpectSimpleDash(const TLineTypeExNo& type, const std::string& name) {
    EXPECT_EQ(type.Pattern, kSimpleDash);
    EXPECT_EQ(type.UnitDots, 8);
    EXPECT_EQ(type.Pitch, 1);
    EXPECT_EQ(type.PrintPitch, 8);
    EXPECT_EQ(type.Name, name);
    EXPECT_EQ(type.SegmentCount, 2);
    EXPECT_EQ(type.Segments[0], 1.0);
    EXPECT_EQ(type.Segments[1], 1.0);
    for (int j = 2; j < 10; ++j) {
        EXPECT_EQ(type.Segments[j], 0.0) << j;
    }
}

void ExpectKeptWithPositiveSegments(const TLineTypeExNo& type, const TLineTypeExNo& original) {
    EXPECT_EQ(type.Pattern, original.Pattern);
    EXPECT_EQ(type.UnitDots, original.UnitDots);
    EXPECT_EQ(type.Pitch, original.Pitch);
    EXPECT_EQ(type.PrintPitch, original.PrintPitch);
    EXPECT_EQ(type.Name, original.Name);
    EXPECT_EQ(type.SegmentCount, original.SegmentCount);
    for (int j = 0; j < 10; ++j) {
        EXPECT_EQ(type.Segments[j], j + 1.5) << j;
    }
}

TEST(NormalizeExtendedLineTypes, RebuildsBrokenUserDefinedEntries) {
    for (int32_t count : {-2, 0, 1, 3, 5, 7, 9, 10}) {
        SCOPED_TRACE(count);
        std::vector<TLineTypeExNo> types(kExtendedLineTypeCount);
        types[20] = CustomLineType(count);
        types[32] = CustomLineType(count);
        NormalizeExtendedLineTypes(types);
        ExpectSimpleDash(types[20], "LType_20");
        ExpectSimpleDash(types[32], "LType_32");
    }
}

TEST(NormalizeExtendedLineTypes, KeepsUserDefinedEntriesWithEvenSegmentCounts) {
    for (int32_t count : {2, 4, 6, 8}) {
        SCOPED_TRACE(count);
        std::vector<TLineTypeExNo> types(kExtendedLineTypeCount);
        const TLineTypeExNo original = CustomLineType(count);
        types[17] = original;
        NormalizeExtendedLineTypes(types);
        ExpectKeptWithPositiveSegments(types[17], original);
    }
}

TEST(NormalizeExtendedLineTypes, NeverTreatsPredefinedEntriesAsBroken) {
    for (int index : {0, 10, 16}) {
        SCOPED_TRACE(index);
        std::vector<TLineTypeExNo> types(kExtendedLineTypeCount);
        const TLineTypeExNo original = CustomLineType(3);
        types[index] = original;
        NormalizeExtendedLineTypes(types);
        ExpectKeptWithPositiveSegments(types[index], original);
    }
}

TEST(NormalizeExtendedLineTypes, FillsEmptyPatternsAndBlankNames) {
    std::vector<TLineTypeExNo> types(kExtendedLineTypeCount);
    types[3].Name = kFullWidthSpace;
    types[18].SegmentCount = 4;
    types[18].Name = " ";
    types[19].SegmentCount = 6;
    types[19].Name = "Keep me";
    NormalizeExtendedLineTypes(types);
    EXPECT_EQ(types[3].Pattern, kSolid);
    EXPECT_EQ(types[3].Name, "LType_3");
    EXPECT_EQ(types[18].Pattern, kSolid);
    EXPECT_EQ(types[18].Name, "LType_18");
    EXPECT_EQ(types[19].Name, "Keep me");
}

// A file older than 4.20 leaves the table zero-filled; it is repaired like
// any other table.
TEST(NormalizeExtendedLineTypes, RepairsAZeroFilledTable) {
    std::vector<TLineTypeExNo> types(kExtendedLineTypeCount);
    NormalizeExtendedLineTypes(types);
    for (int n = 0; n < kExtendedLineTypeCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(types[n].Name, "LType_" + std::to_string(n));
        if (n <= 16) {
            EXPECT_EQ(types[n].Pattern, kSolid);
            EXPECT_EQ(types[n].SegmentCount, 0);
        } else {
            ExpectSimpleDash(types[n], "LType_" + std::to_string(n));
        }
    }
}

TEST(NormalizeExtendedLineTypes, RepairsOnlyTheEntriesPresent) {
    std::vector<TLineTypeExNo> types(kExtendedLineTypeCount + 1);
    NormalizeExtendedLineTypes(types);
    EXPECT_EQ(types[kExtendedLineTypeCount].Pattern, 0);
    EXPECT_EQ(types[kExtendedLineTypeCount].Name, "");

    std::vector<TLineTypeExNo> shortTable(18);
    NormalizeExtendedLineTypes(shortTable);
    ExpectSimpleDash(shortTable[17], "LType_17");
}

} // namespace
} // namespace torvane
