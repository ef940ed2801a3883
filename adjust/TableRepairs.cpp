// SPDX-License-Identifier: MIT
#include "adjust/TableRepairs.h"

#include "text/ShiftJis.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace torvane {
namespace {

constexpr int32_t kMaxRgb = 0xFFFFFF;
constexpr int32_t kWhite = 0xFFFFFF;
// Entries 0 to 16 are predefined; indexes above 16 are user-defined and get the stricter repairs.
constexpr int kLastPredefinedEntry = 16;

// Bit patterns are held in int32_t fields; these are the documented values.
constexpr int32_t kSolidPattern = static_cast<int32_t>(0xFFFFFFFFu);
constexpr int32_t kSimpleDashPattern = static_cast<int32_t>(0xC3C3C3C3u);

// Caps the work at the documented table size without reading past a shorter span.
template <class T> std::span<T> FirstEntries(std::span<T> table, size_t count) {
    return table.first(std::min(table.size(), count));
}

bool IsBlankName(std::string_view name) {
    return text::StripSpacesAndControls(name).empty();
}

int32_t ValidRgbOrBlack(int32_t rgb) {
    // Negative values and values above 0xFFFFFF both become 0.
    return rgb < 0 || rgb > kMaxRgb ? 0 : rgb;
}

template <class T> T Clamp(T value, T low, T high) {
    if (value < low) {
        return low;
    }
    if (value > high) {
        return high;
    }
    return value;
}

bool IsStandardOrExtendedColor(int32_t color) {
    return (color >= 1 && color <= 9) || (color >= 101 && color <= 356);
}

// A user-defined line type whose segment count is not an even 2..8 cannot be
// drawn; it is replaced by a simple dash.
bool IsBrokenLineType(size_t index, const ExtendedLineType& type) {
    const int32_t n = type.segmentCount;
    const bool drawable = n == 2 || n == 4 || n == 6 || n == 8;
    // Predefined entries are never broken. Example: segmentCount 3 is broken at index 20 but kept
    // at index 5.
    return index > kLastPredefinedEntry && !drawable;
}

void MakeSimpleDash(ExtendedLineType& type) {
    type.pattern = kSimpleDashPattern;
    type.unitDots = 8;
    type.pitch = 1;
    type.printPitch = 8;
}

void ResetSegments(ExtendedLineType& type) {
    type.segmentCount = 2;
    std::fill(std::begin(type.segments), std::end(type.segments), 0.0);
    // Two unit segments, with every other slot zeroed, so the count of 2 matches the data.
    type.segments[0] = 1.0;
    type.segments[1] = 1.0;
}

} // namespace

void ClampPenSettings(std::span<Pen> pens) {
    auto entries = FirstEntries(pens, kPenCount);
    for (Pen& pen : entries) {
        pen.color = ValidRgbOrBlack(pen.color);
        // Widths go into 1..16, print widths into 1..500 and point radii into 0.1..10.0.
        pen.width = Clamp(pen.width, 1, 16);
        pen.printColor = ValidRgbOrBlack(pen.printColor);
        pen.printWidth = Clamp(pen.printWidth, 1, 500);
        pen.pointRadius = Clamp(pen.pointRadius, 0.1, 10.0);
    }
    // Pen 0 is the background; it must never print in a visible colour.
    if (!entries.empty()) {
        // Set after the loop so that it overrides the clamped print colour of entry 0.
        entries[0].printColor = kWhite;
    }
}

void ClampTextTypeColors(std::span<TextStyle> types) {
    for (TextStyle& type : FirstEntries(types, kTextTypeCount)) {
        if (!IsStandardOrExtendedColor(type.color)) {
            type.color = 2;
        }
    }
}

void NormalizeExtendedColors(std::span<ExtendedColor> colors) {
    auto entries = FirstEntries(colors, kExtendedColorCount);
    for (size_t n = 0; n < entries.size(); ++n) {
        ExtendedColor& color = entries[n];
        if (IsBlankName(color.name)) {
            // The name uses the table index. Example: a blank entry 17 becomes "Color_17".
            color.name = "Color_" + std::to_string(n);
        }
        if (n > kLastPredefinedEntry) {
            // For user-defined entries the screen colour replaces any separate print colour.
            color.printColor = color.color;
        }
    }
}

void NormalizeExtendedLineTypes(std::span<ExtendedLineType> types) {
    auto entries = FirstEntries(types, kExtendedLineTypeCount);
    // Whether an entry is broken is decided on the segment counts as read,
    // before the second pass resets them.
    std::vector<bool> broken(entries.size());
    for (size_t n = 0; n < entries.size(); ++n) {
        broken[n] = IsBrokenLineType(n, entries[n]);
    }

    for (size_t n = 0; n < entries.size(); ++n) {
        ExtendedLineType& type = entries[n];
        if (type.pattern == 0) {
            // For a broken entry the solid pattern is then replaced by the simple dash.
            type.pattern = kSolidPattern;
        }
        if (broken[n]) {
            MakeSimpleDash(type);
        }
    }

    for (size_t n = 0; n < entries.size(); ++n) {
        ExtendedLineType& type = entries[n];
        // A broken entry is renamed even when it has a name. Example: broken entry 20 becomes
        // "LType_20".
        if (broken[n] || IsBlankName(type.name)) {
            type.name = "LType_" + std::to_string(n);
        }
        if (broken[n]) {
            ResetSegments(type);
        }
        // Runs after ResetSegments, so it only affects segments that were kept.
        for (double& length : type.segments) {
            if (length < 0) {
                length = std::fabs(length);
            }
        }
    }
}

} // namespace torvane
