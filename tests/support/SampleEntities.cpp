// SPDX-License-Identifier: MIT
#include "support/SampleEntities.h"

namespace torvane::testing {
namespace {

// A value that differs for every (seed, field) pair and is exact in binary.
double Value(int seed, int field) {
    // For example, seed 3 and field 2 give 302.25. A quarter is exact in binary, so the value
    // survives a round trip through a double unchanged, and fields below 100 keep the pairs apart.
    return seed * 100.0 + field + 0.25;
}

} // namespace

// Each field cycles with its own modulus; seed 7 gives group 1007, type 8, colour 8, width 2,
// layer 7, group 0 and flags 0x22. Types and colours stay within 1 to 9, so they never reach the
// extras line type or the RGB colour; MakePoint and MakeSolid set those on purpose.
EntityAttributes MakeCommon(int seed) {
    EntityAttributes c;
    c.group = 1000 + seed;
    c.lineType = static_cast<uint8_t>(1 + seed % 9);
    c.lineColor = static_cast<uint16_t>(1 + seed % 9);
    c.lineWidth = static_cast<uint16_t>(2 + seed % 7);
    c.layer = static_cast<uint16_t>(seed % 16);
    c.layerGroup = static_cast<uint16_t>((seed / 16) % 16);
    c.flags = static_cast<uint16_t>(0x20 + seed % 5);
    return c;
}

Line MakeLine(int seed) {
    // Fields 1 to 4 are given in the member order of Line, after its common attributes.
    return Line{MakeCommon(seed), Value(seed, 1), Value(seed, 2), Value(seed, 3), Value(seed, 4)};
}

Arc MakeArc(int seed) {
    Arc e;
    e.common = MakeCommon(seed);
    e.centerX = Value(seed, 1);
    e.centerY = Value(seed, 2);
    e.radius = Value(seed, 3);
    e.startAngle = Value(seed, 4);
    e.arcAngle = Value(seed, 5);
    e.tiltAngle = Value(seed, 6);
    e.flatness = Value(seed, 7);
    // Odd seeds give full circles.
    e.fullCircle = seed % 2;
    return e;
}

Point MakePoint(int seed, uint8_t lineType) {
    Point e;
    e.common = MakeCommon(seed);
    // The given type replaces the one from MakeCommon, because the line type alone decides whether
    // code, angle and scale are written.
    e.common.lineType = lineType;
    e.x = Value(seed, 1);
    e.y = Value(seed, 2);
    e.temporary = 1;
    // Code, angle and scale are set whatever the type, even when the record will not carry them.
    e.code = 7 + seed;
    e.angle = Value(seed, 3);
    e.scale = Value(seed, 4);
    return e;
}

Text MakeText(int seed, std::string fontName, std::string text) {
    Text e;
    e.common = MakeCommon(seed);
    e.startX = Value(seed, 1);
    e.startY = Value(seed, 2);
    e.endX = Value(seed, 3);
    e.endY = Value(seed, 4);
    // Text types cycle from 3 to 9.
    e.textType = 3 + seed % 7;
    e.width = Value(seed, 5);
    e.height = Value(seed, 6);
    e.spacing = Value(seed, 7);
    e.angle = Value(seed, 8);
    e.fontName = std::move(fontName);
    e.text = std::move(text);
    return e;
}

Dimension MakeDimension(int seed) {
    Dimension e;
    e.common = MakeCommon(seed);
    // The nested parts take seeds seed+1 to seed+8, each a different one, so none of them repeats
    // the dimension's own values.
    e.line = MakeLine(seed + 1);
    e.text = MakeText(seed + 2, "dimfont", "1234");
    DimensionSxf& sxf = e.sxf.emplace();
    sxf.mode = static_cast<uint16_t>(2 + seed % 3);
    sxf.extensionLines[0] = MakeLine(seed + 3);
    sxf.extensionLines[1] = MakeLine(seed + 4);
    for (int i = 0; i < 4; ++i)
        sxf.points[i] = MakePoint(seed + 5 + i, i == 1 ? kPointWithExtrasLineType : 2);
    return e;
}

Solid MakeSolid(int seed, uint16_t lineColor) {
    Solid e;
    e.common = MakeCommon(seed);
    // The given colour replaces the common one. The RGB value is set either way, but it is written
    // only under the RGB colour; seed 2 gives 0x00123458.
    e.common.lineColor = lineColor;
    for (int i = 0; i < 8; ++i)
        e.corners[i] = Value(seed, i + 1);
    e.rgb = 0x00123456u + static_cast<uint32_t>(seed);
    return e;
}

BlockInsert MakeBlockInsert(int seed, int32_t definitionNumber) {
    BlockInsert e;
    e.common = MakeCommon(seed);
    e.x = Value(seed, 1);
    e.y = Value(seed, 2);
    e.scaleX = Value(seed, 3);
    e.scaleY = Value(seed, 4);
    e.angle = Value(seed, 5);
    e.definitionNumber = definitionNumber;
    return e;
}

// The kinds are mixed in their order. The two points and the two solids fall on opposite sides of
// their extras switches (line type 1 against the extras type, colour 9 against the RGB colour),
// and the insert refers to definition 1.
EntityStore MakeEveryKind(int seed) {
    EntityStore store;
    store.add(MakeLine(seed));
    store.add(MakeText(seed + 1, "Gothic", "hello"));
    store.add(MakeArc(seed + 2));
    store.add(MakePoint(seed + 3, 1));
    store.add(MakeLine(seed + 4));
    store.add(MakePoint(seed + 5, kPointWithExtrasLineType));
    store.add(MakeDimension(seed + 6));
    store.add(MakeSolid(seed + 7, kSolidWithRgbLineColor));
    store.add(MakeSolid(seed + 8, 9));
    store.add(MakeBlockInsert(seed + 9, 1));
    return store;
}

} // namespace torvane::testing
