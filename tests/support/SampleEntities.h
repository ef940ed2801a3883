// SPDX-License-Identifier: MIT
// Entities with distinct values in every field, for round trips through the
// builder and a reader. `seed` makes each one different from the others.
#pragma once

#include "document/Document.h"

#include <string>

namespace torvane::testing {

EntityAttributes MakeCommon(int seed);
Line MakeLine(int seed);
Arc MakeArc(int seed);
// Line type 100 carries the extra point fields (code, angle, scale).
Point MakePoint(int seed, uint8_t lineType = 1);
Text MakeText(int seed, std::string fontName = "font", std::string text = "text");
// With the SXF part filled in: extension lines and points of their own, the
// second point of line type 100.
Dimension MakeDimension(int seed);
// Line colour 10 carries the RGB colour.
Solid MakeSolid(int seed, uint16_t lineColor = 10);
BlockInsert MakeBlockInsert(int seed, int32_t definitionNumber);

// One entity of every kind (points and solids with and without their extras),
// in mixed order.
EntityStore MakeEveryKind(int seed);

} // namespace torvane::testing
