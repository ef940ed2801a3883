// SPDX-License-Identifier: MIT
#include "adjust/AttributeMapping.h"
#include "adjust/TableRepairs.h"

#include <gtest/gtest.h>

#include <vector>

namespace torvane {
namespace {

// Targets below 4.20 lack the SXF line types and colours and get substitutes; 4.20 and 6.00 keep
// them.
constexpr FormatVersion kOldTargets[] = {kVersion351, kVersion300};
constexpr FormatVersion kSxfTargets[] = {kVersion420, kVersion600};

// Every field gets its own non-default value, so a test sees exactly which fields the mapping
// changed.
EntityAttributes Attributes(uint8_t lineType, uint16_t lineColor) {
    EntityAttributes a;
    a.group = 77;
    a.lineType = lineType;
    a.lineColor = lineColor;
    a.lineWidth = 5;
    a.layer = 3;
    a.layerGroup = 4;
    a.flags = 0x1234;
    return a;
}

// Entity kind, target version number, input line type and colour, and the values expected after
// mapping.
struct MappingCase {
    int32_t kind;
    int32_t target;
    uint8_t lineType;
    uint16_t lineColor;
    uint8_t expectedLineType;
    uint16_t expectedLineColor;
};

TEST(MapEntityAttributes, SubstitutesAndChecksLineTypesAndColours) {
    // Worked example: a line with type 35 and colour 110 mapped for 3.51 becomes 8 and 8. Type 35
    // is index 4 of the line-type table in the next test, which holds 8, and colour 110 is index 9
    // of the colour table, which also holds 8. A point with the same input gets colour 8 but keeps
    // no type 35 and falls to 1.
    const std::vector<MappingCase> cases = {
        // SXF line type and colour survive where the target knows them.
        {kLine, 600, 35, 110, 35, 110},
        {kLine, 420, 35, 110, 35, 110},
        {kLine, 351, 35, 110, 8, 8},
        {kLine, 300, 35, 110, 8, 8},
        {kArc, 300, 35, 110, 8, 8},
        // Line types 46 to 62 and colours 117 to 356 have no standard twin.
        {kArc, 300, 50, 200, 1, 2},
        {kArc, 420, 50, 200, 50, 200},
        {kLine, 300, 62, 356, 1, 2},
        {kLine, 300, 63, 357, 1, 2},
        // Only lines and arcs get their line types substituted; the point then
        // fails its own check.
        {kPoint, 300, 35, 110, 1, 8},
        {kText, 300, 35, 110, 1, 8},
        {kSolid, 300, 35, 110, 35, 8},
        {kDimension, 300, 35, 110, 35, 8},
        // Block insertions and definitions are neither substituted nor checked.
        {kBlockInsert, 300, 35, 110, 35, 110},
        {kBlockDefinition, 300, 35, 110, 35, 110},
        {kBlockInsert, 600, 0, 0, 0, 0},
        {kBlockDefinition, 600, 255, 65535, 255, 65535},
        // Line-type ranges of lines and arcs.
        {kLine, 600, 0, 1, 1, 1},
        {kLine, 600, 9, 1, 9, 1},
        {kLine, 600, 10, 1, 1, 1},
        {kLine, 600, 11, 1, 11, 1},
        {kLine, 600, 19, 1, 19, 1},
        {kLine, 600, 20, 1, 1, 1},
        {kLine, 600, 30, 1, 1, 1},
        {kArc, 600, 31, 1, 31, 1},
        {kArc, 600, 62, 1, 62, 1},
        {kArc, 600, 63, 1, 1, 1},
        {kLine, 600, 100, 1, 1, 1},
        {kLine, 300, 17, 1, 17, 1},
        // Points keep only line types 1 and 100.
        {kPoint, 600, 100, 1, 100, 1},
        {kPoint, 300, 100, 1, 100, 1},
        {kPoint, 600, 1, 1, 1, 1},
        {kPoint, 600, 2, 1, 1, 1},
        {kPoint, 600, 0, 1, 1, 1},
        // Texts keep only line types 1 to 9.
        {kText, 600, 10, 1, 1, 1},
        {kText, 600, 9, 1, 9, 1},
        {kText, 600, 0, 1, 1, 1},
        // Dimensions and solids have no line-type check.
        {kDimension, 600, 200, 1, 200, 1},
        {kSolid, 600, 0, 1, 0, 1},
        // Colour 10 is the solid's own RGB colour and nobody else's.
        {kSolid, 300, 1, 10, 1, 10},
        {kSolid, 600, 1, 10, 1, 10},
        {kLine, 300, 1, 10, 1, 2},
        {kDimension, 600, 1, 10, 1, 2},
        {kSolid, 600, 1, 11, 1, 2},
        {kSolid, 600, 1, 0, 1, 2},
        // Colour ranges of kinds 1 to 5.
        {kPoint, 600, 1, 0, 1, 2},
        {kText, 600, 1, 9, 1, 9},
        {kText, 600, 1, 100, 1, 2},
        {kText, 600, 1, 101, 1, 101},
        {kText, 600, 1, 356, 1, 356},
        {kText, 600, 1, 357, 1, 2},
        {kText, 600, 1, 65535, 1, 2},
        // Unknown kinds pass line type and colour through.
        {0, 300, 35, 110, 35, 110},
        {9, 600, 200, 999, 200, 999},
    };
    for (const MappingCase& c : cases) {
        // The trace names the failing row, since one loop checks every case.
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.kind << " target " << c.target << " line type "
                     << int(c.lineType) << " colour " << c.lineColor);
        const EntityAttributes mapped = MapEntityAttributes(Attributes(c.lineType, c.lineColor),
                                                            c.kind, FormatVersion{c.target});
        // The int casts print uint8_t line types as numbers, not as characters.
        EXPECT_EQ(int(mapped.lineType), int(c.expectedLineType));
        EXPECT_EQ(mapped.lineColor, c.expectedLineColor);
    }
}

TEST(MapEntityAttributes, ReplacesEveryExtendedLineTypeBelow420) {
    // Types 31 to 45 index this table from 31, so 45 reads index 14 and becomes 17; types 46 to 62
    // have no twin and become 1.
    const uint8_t expected[] = {1, 4, 3, 6, 8, 8, 2, 5, 7, 6, 6, 8, 8, 17, 17};
    for (FormatVersion target : kOldTargets) {
        for (int lineType = 31; lineType <= 62; ++lineType) {
            SCOPED_TRACE(testing::Message() << target << " " << lineType);
            const uint8_t want = lineType <= 45 ? expected[lineType - 31] : 1;
            // Only lines and arcs are checked, because only they get line types substituted.
            for (int32_t kind : {kLine, kArc}) {
                const EntityAttributes mapped = MapEntityAttributes(
                    Attributes(static_cast<uint8_t>(lineType), 1), kind, target);
                EXPECT_EQ(int(mapped.lineType), int(want));
            }
        }
    }
    // From 4.20 on, every type from 31 to 62 passes through unchanged.
    for (FormatVersion target : kSxfTargets) {
        for (int lineType = 31; lineType <= 62; ++lineType) {
            const EntityAttributes mapped =
                MapEntityAttributes(Attributes(static_cast<uint8_t>(lineType), 1), kLine, target);
            EXPECT_EQ(int(mapped.lineType), lineType);
        }
    }
}

TEST(MapEntityAttributes, ReplacesEveryExtendedColourBelow420) {
    // Colours 101 to 116 index this table from 101, so 116 reads index 15 and becomes 2; colours
    // 117 to 356 become 2 as well.
    const uint16_t expected[] = {2, 8, 3, 6, 4, 5, 1, 2, 5, 8, 4, 3, 6, 5, 2, 2};
    for (FormatVersion target : kOldTargets) {
        for (int color = 101; color <= 356; ++color) {
            SCOPED_TRACE(testing::Message() << target << " " << color);
            const uint16_t want = color <= 116 ? expected[color - 101] : 2;
            // Unlike line types, colours are replaced for all six of these kinds.
            for (int32_t kind : {kLine, kArc, kPoint, kText, kDimension, kSolid}) {
                const EntityAttributes mapped =
                    MapEntityAttributes(Attributes(1, static_cast<uint16_t>(color)), kind, target);
                EXPECT_EQ(mapped.lineColor, want) << "kind " << kind;
            }
        }
    }
    // From 4.20 on, every extended colour is kept.
    for (FormatVersion target : kSxfTargets) {
        for (int color = 101; color <= 356; ++color) {
            const EntityAttributes mapped =
                MapEntityAttributes(Attributes(1, static_cast<uint16_t>(color)), kText, target);
            EXPECT_EQ(mapped.lineColor, color);
        }
    }
}

TEST(MapEntityAttributes, ResetsLayersAndWidthsForEveryKindAndTarget) {
    // Layer 15, layer group 15 and width 30000 are kept for every kind and target; one step past
    // each of them (16, 65535, 30001) resets that field to 0.
    for (int32_t kind = kLine; kind <= kBlockDefinition; ++kind) {
        for (FormatVersion target : kTargetVersions) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " target " << target);
            EntityAttributes in = Attributes(1, 1);
            in.layer = 15;
            in.layerGroup = 15;
            in.lineWidth = 30000;
            EntityAttributes mapped = MapEntityAttributes(in, kind, target);
            EXPECT_EQ(mapped.layer, 15);
            EXPECT_EQ(mapped.layerGroup, 15);
            EXPECT_EQ(mapped.lineWidth, 30000);

            in.layer = 16;
            in.layerGroup = 65535;
            in.lineWidth = 30001;
            mapped = MapEntityAttributes(in, kind, target);
            EXPECT_EQ(mapped.layer, 0);
            EXPECT_EQ(mapped.layerGroup, 0);
            EXPECT_EQ(mapped.lineWidth, 0);
        }
    }
}

TEST(MapEntityAttributes, PassesGroupFlagsAndValidValuesThrough) {
    // Type 50 and colour 200 are replaced at 3.00 (by 1 and 2, per the table above), but group and
    // flags, even at -5 and 0xFFFF, and the in-range width and layers come through untouched.
    EntityAttributes in = Attributes(50, 200);
    in.group = -5;
    in.flags = 0xFFFF;
    const EntityAttributes mapped = MapEntityAttributes(in, kLine, kVersion300);
    EXPECT_EQ(mapped.group, -5);
    EXPECT_EQ(mapped.flags, 0xFFFF);
    EXPECT_EQ(mapped.lineWidth, 5);
    EXPECT_EQ(mapped.layer, 3);
    EXPECT_EQ(mapped.layerGroup, 4);
}

} // namespace
} // namespace torvane
