// SPDX-License-Identifier: MIT
// What the drawing's pen and line-type tables make of an entity's attributes
// on paper: colour, line width and dash pattern.
#pragma once

#include "document/Document.h"
#include "render/SvgWriter.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace torvane::render {

// The tables a drawing carries; a figure has none and gets Jw_cad's defaults.
struct PenTables {
    std::span<const Pen> pens;
    std::span<const LineType> lineTypes;
    std::span<const DoubleLineType> doubleLineTypes;
    std::span<const ExtendedColor> extendedColors;
    std::span<const ExtendedLineType> extendedLineTypes;
    // Print widths in hundredths of a millimetre (a negative maximum line
    // width in the header) rather than in printer dots.
    bool widthsInHundredths = false;

    static PenTables of(const JwwDocument& doc);
    static PenTables defaults();
};

class PenStyles {
public:
    // Lines thinner than `minimumWidth` (mm) are drawn that wide, so that a
    // picture of the whole sheet still shows them. Monochrome draws black.
    PenStyles(const PenTables& tables, bool monochrome, double minimumWidth);

    Stroke stroke(const EntityAttributes& attributes) const;
    // Colour of a text, a point or a solid without its own colour.
    uint32_t colour(uint16_t lineColor) const;
    // A solid's colour: its own RGB value for line colour 10.
    uint32_t solidColour(const EntityAttributes& attributes, uint32_t colorRef) const;
    // Radius (mm) of a printed point of that colour.
    double pointRadius(uint16_t lineColor) const;

private:
    std::span<const double> dashes(uint8_t lineType) const;
    double lineWidth(const EntityAttributes& attributes) const;

    PenTables tables_;
    bool monochrome_;
    double minimumWidth_;
    // Dash patterns (mm) by line type number, 0 to 62; empty draws solid.
    std::array<std::vector<double>, 63> dashes_;
};

// Auxiliary lines and colours (number 9) are shown on screen, never printed.
bool IsAuxiliary(const EntityAttributes& attributes);

// Windows COLORREF (0x00BBGGRR) as 0xRRGGBB.
uint32_t RgbOfColorRef(uint32_t colorRef);

} // namespace torvane::render
