// SPDX-License-Identifier: MIT
#include "adjust/AttributeMapping.h"

#include <array>

namespace torvane {
namespace {

// Standard line type drawn in place of SXF extended line types 31 to 45.
constexpr uint8_t kFirstMappedLineType = 31;
// Maps extended line types 31 to 45 by index: line type 31 reads entry 0 and 45 reads entry 14, so
// the table needs exactly 15 entries.
constexpr std::array<uint8_t, 15> kStandardLineTypeFor = {1, 4, 3, 6, 8, 8,  2, 5,
                                                          7, 6, 6, 8, 8, 17, 17};

// Standard line colour drawn in place of predefined extended colours 101 to 116.
constexpr uint16_t kFirstMappedColor = 101;
// Maps extended colours 101 to 116 by index, from entry 0 to entry 15; the colours 117 to 356 are
// not in the table and fall to kDefaultColor.
constexpr std::array<uint16_t, 16> kStandardColorFor = {2, 8, 3, 6, 4, 5, 1, 2,
                                                        5, 8, 4, 3, 6, 5, 2, 2};

constexpr uint8_t kSolidLineType = 1;
constexpr uint16_t kDefaultColor = 2;
// Both layer and layer group use this limit; a value above it is reset to 0, not clamped.
constexpr uint16_t kMaxLayer = 15;
constexpr uint16_t kMaxLineWidth = 30000;

template <class T> bool InRange(T value, T low, T high) {
    return value >= low && value <= high;
}

bool HasLineType(int32_t kind) {
    return kind == kLine || kind == kArc;
}

bool HasColor(int32_t kind) {
    // Depends on the order of the kind constants: every kind whose value lies from kLine to kSolid
    // counts as coloured.
    return kind >= kLine && kind <= kSolid;
}

uint8_t StandardLineType(uint8_t lineType) {
    // Example: line type 33 reads kStandardLineTypeFor[2]. Extended types 46 to 62 have no table
    // entry and become solid, and any other value is returned as it came.
    if (InRange<uint8_t>(lineType, kFirstMappedLineType, 45)) {
        return kStandardLineTypeFor[lineType - kFirstMappedLineType];
    }
    if (InRange<uint8_t>(lineType, 46, 62)) {
        return kSolidLineType;
    }
    return lineType;
}

uint16_t StandardColor(uint16_t color) {
    if (InRange<uint16_t>(color, kFirstMappedColor, 116)) {
        return kStandardColorFor[color - kFirstMappedColor];
    }
    if (InRange<uint16_t>(color, 117, 356)) {
        return kDefaultColor;
    }
    return color;
}

// Kinds not listed here accept any line type. For lines and arcs the range 31..62 is accepted, so
// an SXF target keeps extended types while a non-SXF target has already mapped them.
bool IsValidLineType(uint8_t lineType, int32_t kind) {
    switch (kind) {
    case kLine:
    case kArc:
        return InRange<uint8_t>(lineType, 1, 9) || InRange<uint8_t>(lineType, 11, 19) ||
               InRange<uint8_t>(lineType, 31, 62);
    case kPoint:
        return lineType == 1 || lineType == kPointWithExtrasLineType;
    case kText:
        return InRange<uint8_t>(lineType, 1, 9);
    default:
        return true;
    }
}

bool IsValidColor(uint16_t color, int32_t kind) {
    const bool extended = InRange<uint16_t>(color, 101, 356);
    if (kind == kSolid) {
        // Solids also accept the standard range up to kSolidWithRgbLineColor; other coloured kinds
        // accept only 1 to 9 besides the extended range 101..356.
        return extended || InRange<uint16_t>(color, 1, kSolidWithRgbLineColor);
    }
    if (HasColor(kind)) {
        return extended || InRange<uint16_t>(color, 1, 9);
    }
    return true;
}

} // namespace

EntityAttributes MapEntityAttributes(const EntityAttributes& attributes, int32_t kind,
                                     FormatVersion target) {
    EntityAttributes mapped = attributes;

    // Mapping runs before validation, so a mapped value is still checked. Example: a text with
    // line type 31 is not mapped, because only lines and arcs are, and it then fails the 1..9 text
    // range and becomes solid.
    if (!target.hasSxf()) {
        if (HasLineType(kind)) {
            mapped.lineType = StandardLineType(mapped.lineType);
        }
        if (HasColor(kind)) {
            mapped.lineColor = StandardColor(mapped.lineColor);
        }
    }

    // Runs for every target. Example: line colour 400 on a line is outside 1..9 and 101..356, so
    // it becomes 2.
    if (!IsValidLineType(mapped.lineType, kind)) {
        mapped.lineType = kSolidLineType;
    }
    if (!IsValidColor(mapped.lineColor, kind)) {
        mapped.lineColor = kDefaultColor;
    }
    if (mapped.layer > kMaxLayer) {
        mapped.layer = 0;
    }
    if (mapped.layerGroup > kMaxLayer) {
        mapped.layerGroup = 0;
    }
    // A width above 30000 becomes 0 rather than 30000.
    if (mapped.lineWidth > kMaxLineWidth) {
        mapped.lineWidth = 0;
    }
    return mapped;
}

} // namespace torvane
