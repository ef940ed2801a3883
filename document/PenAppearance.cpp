// SPDX-License-Identifier: MIT
#include "document/PenAppearance.h"

#include <algorithm>
#include <cmath>

namespace torvane {
namespace {

// A printer dot of a 600-dpi printer, the unit of print widths and pitches.
constexpr double kDotMm = 25.4 / 600;
constexpr uint16_t kAuxiliary = 9;
// Extended colours are numbered from 101 and extended line types from 31. Entry 1 of each extended
// table is the first number, so entry 0 is never read.
constexpr int kFirstExtendedColour = 101;
constexpr int kFirstExtendedLineType = 31;

// Jw_cad's own pens and line types, for figures, which carry none.
const Pen kDefaultPens[kPenCount] = {
    {0xffffff, 1, 0xffffff, 1, 0.1}, {0xc0c000, 1, 0xffff00, 1, 0.2},
    {0x000000, 1, 0x000000, 2, 0.3}, {0x00c000, 1, 0x00ff00, 3, 0.4},
    {0x00c0c0, 1, 0x00ffff, 4, 0.5}, {0xc000c0, 1, 0xff00ff, 5, 0.5},
    {0xff0000, 1, 0xff0000, 6, 0.5}, {0x808000, 1, 0x808000, 7, 0.5},
    {0x8000ff, 1, 0x0000ff, 8, 0.5}, {0xc0c0c0, 1, 0xc0c0c0, 1, 0.1}};
const LineType kDefaultLineTypes[kLineTypeCount] = {
    {int32_t(0x99999999), 4, 1, 10},  {int32_t(0xc3c3c3c3), 8, 1, 10},
    {int32_t(0xe7e7e7e7), 8, 1, 10},  {int32_t(0xf99ff99f), 16, 1, 10},
    {int32_t(0xfff99fff), 32, 1, 10}, {int32_t(0xf24ff24f), 16, 1, 10},
    {int32_t(0xfff24fff), 32, 1, 10}, {int32_t(0x22222222), 4, 1, 10}};

// The on and off runs of a bit pattern, read from its highest used bit, each
// bit `unit` long; a pattern that starts off is turned so that it starts on.
std::vector<double> DashesOfBits(int32_t pattern, int32_t bitCount, double unit) {
    // The count is kept within 1 to 32 so that every shift below stays inside the 32-bit pattern.
    bitCount = std::clamp(bitCount, 1, 32);
    const uint32_t bits = static_cast<uint32_t>(pattern);
    std::vector<bool> on;
    // Bits are read from the highest used bit down. With 4 bits and a pattern ending in 1001, the
    // list is on, off, off, on.
    for (int i = bitCount - 1; i >= 0; --i)
        on.push_back((bits >> i) & 1);
    // A pattern that is all on or all off has no dash, and the empty result means a solid line.
    if (std::all_of(on.begin(), on.end(), [](bool b) { return b; }) ||
        std::none_of(on.begin(), on.end(), [](bool b) { return b; }))
        return {};
    // This loop ends because the test above guarantees at least one on bit.
    while (!on.front())
        std::rotate(on.begin(), on.begin() + 1, on.end());
    std::vector<double> runs;
    bool current = true;
    double length = 0;
    // Runs alternate and start on. For 1001 with unit u this gives u, 2u, u, and the odd count
    // then joins the last run to the first: 2u on, 2u off.
    for (bool b : on) {
        if (b != current) {
            runs.push_back(length);
            current = b;
            length = 0;
        }
        length += unit;
    }
    runs.push_back(length);
    // The pattern repeats, so a trailing on run continues the first dash. This keeps the runs in
    // on and off pairs.
    if (runs.size() % 2 == 1) // ends on: joins the first dash
        runs.front() += runs.back(), runs.pop_back();
    return runs;
}

std::vector<double> DashesOfSegments(const ExtendedLineType& type) {
    const int count = type.segmentCount;
    // Only an even count of 2 to 10 segments is taken. Any other count, a length that is not
    // finite or over 1000, or all lengths zero, makes the type draw solid.
    if (count < 2 || count > 10 || count % 2 != 0)
        return {};
    std::vector<double> runs;
    for (int i = 0; i < count; ++i) {
        const double length = std::abs(type.segments[i]);
        if (!std::isfinite(length) || length > 1000)
            return {};
        runs.push_back(length);
    }
    if (std::all_of(runs.begin(), runs.end(), [](double r) { return r <= 0; }))
        return {};
    return runs;
}

double PitchUnit(int32_t printPitch) {
    // The pitch is kept within 1 to 100 dots. A pitch of 10 gives 10 × 25.4 / 600, about 0.42 mm
    // per bit.
    return std::clamp(printPitch, 1, 100) * kDotMm;
}

} // namespace

uint32_t RgbOfColorRef(uint32_t colorRef) {
    // The red and blue bytes swap places. COLORREF 0x000000ff (red) becomes 0xff0000.
    return ((colorRef & 0xff) << 16) | (colorRef & 0xff00) | ((colorRef >> 16) & 0xff);
}

bool IsAuxiliary(const EntityAttributes& attributes) {
    return attributes.lineColor == kAuxiliary || attributes.lineType == kAuxiliary;
}

PenTables PenTables::of(const JwwDocument& doc) {
    // A negative maximum line width in the header marks print widths as hundredths of a
    // millimetre.
    return {doc.pens,           doc.lineTypes,         doc.doubleLineTypes,
            doc.extendedColors, doc.extendedLineTypes, doc.header.maxLineWidth < 0};
}

PenTables PenTables::defaults() {
    // The defaults have no double or extended line types, and their widths are in printer dots.
    return {kDefaultPens, kDefaultLineTypes, {}, {}, {}, false};
}

PenAppearance::PenAppearance(const PenTables& tables) : tables_(tables) {
    // Line types 2 to 9 and their double-length forms 16 to 19; random
    // lines 11 to 15 print solid.
    for (size_t i = 0; i < tables.lineTypes.size() && i < 8; ++i) {
        const LineType& t = tables.lineTypes[i];
        dashes_[2 + i] = DashesOfBits(t.pattern, t.unitDots, PitchUnit(t.printPitch));
    }
    for (size_t i = 0; i < tables.doubleLineTypes.size() && i < 4; ++i) {
        const DoubleLineType& t = tables.doubleLineTypes[i];
        // The double-length forms take twice the unit of each bit.
        dashes_[16 + i] = DashesOfBits(t.pattern, t.unitDots, 2 * PitchUnit(t.printPitch));
    }
    // Extended entry i becomes line type 30 + i, stopping before slot 63.
    for (size_t i = 1;
         i < tables.extendedLineTypes.size() && kFirstExtendedLineType - 1 + i < kLineTypeSlots;
         ++i)
        dashes_[kFirstExtendedLineType - 1 + i] = DashesOfSegments(tables.extendedLineTypes[i]);
}

std::span<const double> PenAppearance::dashes(uint8_t lineType) const {
    // A number past the last slot gives an empty pattern, a solid line.
    return lineType < dashes_.size() ? std::span<const double>(dashes_[lineType])
                                     : std::span<const double>();
}

uint32_t PenAppearance::colour(uint16_t lineColor) const {
    // Pen 0 is skipped here, so its colour comes out as 0.
    if (lineColor < tables_.pens.size() && lineColor > 0)
        return RgbOfColorRef(static_cast<uint32_t>(tables_.pens[lineColor].printColor));
    // This difference is used only after the test has checked that the number is at least 101, so
    // colour 101 reads extended entry 1.
    const size_t extended = lineColor - (kFirstExtendedColour - 1);
    if (lineColor >= kFirstExtendedColour && extended < tables_.extendedColors.size())
        return RgbOfColorRef(static_cast<uint32_t>(tables_.extendedColors[extended].printColor));
    // A colour that neither table holds prints black.
    return 0;
}

uint32_t PenAppearance::solidColour(const EntityAttributes& attributes, uint32_t colorRef) const {
    // Line colour 10 takes the solid's own COLORREF, not a pen's colour.
    if (attributes.lineColor == kSolidWithRgbLineColor)
        return RgbOfColorRef(colorRef);
    return colour(attributes.lineColor);
}

double PenAppearance::width(const EntityAttributes& attributes) const {
    int32_t width = attributes.lineWidth;
    // A width of 0 means the colour's print width is used. A colour that no table holds keeps 0,
    // which the clamp below raises to 1.
    if (width == 0) {
        const uint16_t c = attributes.lineColor;
        const size_t extended = c - (kFirstExtendedColour - 1);
        if (c < tables_.pens.size())
            width = tables_.pens[c].printWidth;
        else if (c >= kFirstExtendedColour && extended < tables_.extendedColors.size())
            width = tables_.extendedColors[extended].printWidth;
    }
    const double unit = tables_.widthsInHundredths ? 0.01 : kDotMm;
    // The width is kept within 1 to 500 units. For example, 3 dots gives 0.127 mm, and 500
    // hundredths gives 5 mm.
    return std::clamp(width, 1, 500) * unit;
}

} // namespace torvane
