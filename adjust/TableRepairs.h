// SPDX-License-Identifier: MIT
// Repairs of the header tables of a JWW drawing, run once after reading so
// that every target version accepts the pen settings, text-type colours and
// the extended colour and line-type tables.
//
// Each function works on the entries present in the span, up to the table's
// documented size; a shorter span is repaired as far as it goes.
#pragma once

#include "document/Document.h"

#include <span>

namespace torvane {

// Entries 0 to 9: colours into 0..0xFFFFFF, widths, print widths and point
// radii into their ranges; entry 0 always prints in white (0xFFFFFF).
void ClampPenSettings(std::span<Pen> pens);

// Entries 0 to 9: a colour that is neither 1..9 nor 101..356 becomes 2.
void ClampTextTypeColors(std::span<TextStyle> types);

// Entries 0 to 256: blank names become "Color_<n>"; user-defined entries
// (above 16) print in their screen colour.
void NormalizeExtendedColors(std::span<ExtendedColor> colors);

// Entries 0 to 32: empty patterns become solid, broken user-defined entries
// are rebuilt as a simple dash, blank names become "LType_<n>" and negative
// segment lengths are made positive.
void NormalizeExtendedLineTypes(std::span<ExtendedLineType> types);

} // namespace torvane
