// SPDX-License-Identifier: MIT
// What a drawing's pen and line-type tables make of an entity's attributes on
// paper (colour, width, dash pattern): one reading for the render and the
// DXF writer, so that a DXF prints as the drawing's own picture does.
#pragma once

#include "document/Document.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace torvane {

inline constexpr int kLineTypeSlots = 63;

// The tables of a drawing; a figure has none and takes Jw_cad's defaults.
struct PenTables {
    std::span<const Pen> pens;
    std::span<const LineType> lineTypes;
    std::span<const DoubleLineType> doubleLineTypes;
    std::span<const ExtendedColor> extendedColors;
    std::span<const ExtendedLineType> extendedLineTypes;
    bool widthsInHundredths = false; // print widths in 1/100 mm, not printer dots

    static PenTables of(const JwwDocument& doc);
    static PenTables defaults();
};

class PenAppearance {
public:
    explicit PenAppearance(const PenTables& tables);

    // Print colour (0xRRGGBB) of a line colour number.
    uint32_t colour(uint16_t lineColor) const;
    // A solid's colour: its own COLORREF for line colour 10.
    uint32_t solidColour(const EntityAttributes& attributes, uint32_t colorRef) const;
    // Printed width in millimetres.
    double width(const EntityAttributes& attributes) const;
    // Dash pattern (mm on paper, on and off lengths in turn) of a line
    // type number; empty for a solid line.
    std::span<const double> dashes(uint8_t lineType) const;

private:
    PenTables tables_;
    std::array<std::vector<double>, kLineTypeSlots> dashes_;
};

// Auxiliary lines and colours (number 9) are shown on screen, never printed.
bool IsAuxiliary(const EntityAttributes& attributes);

// Windows COLORREF (0x00BBGGRR) as 0xRRGGBB.
uint32_t RgbOfColorRef(uint32_t colorRef);

} // namespace torvane
