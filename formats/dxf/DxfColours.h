// SPDX-License-Identifier: MIT
// AutoCAD colour indices (ACI) and lineweights: the nearest of each for a
// colour and a line width of a drawing.
#pragma once

#include <cstdint>

namespace torvane::dxf {

// ACI 7 is drawn black on a light sheet and white on a dark screen.
inline constexpr int kAciForeground = 7;

// The nearest ACI (1 to 255) to an RGB colour (0xRRGGBB); black and white
// both become 7, as a CAD program shows them against its background.
int NearestAci(uint32_t rgb);

// The RGB colour (0xRRGGBB) of an ACI from 1 to 255.
uint32_t RgbOfAci(int aci);

// The nearest standard lineweight (hundredths of a millimetre) to a line
// width in millimetres.
int NearestLineweight(double widthMm);

} // namespace torvane::dxf
