// SPDX-License-Identifier: MIT
// How an entity's attributes are drawn: as the drawing's pens print them
// (document/PenAppearance.h), in black for a monochrome picture, and no
// thinner than a whole-sheet picture can show.
#pragma once

#include "document/Document.h"
#include "document/PenAppearance.h"
#include "render/SvgWriter.h"

#include <cstdint>

namespace torvane::render {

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
    PenTables tables_;
    PenAppearance pens_;
    bool monochrome_;
    double minimumWidth_;
};

} // namespace torvane::render
