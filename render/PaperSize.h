// SPDX-License-Identifier: MIT
// The paper a drawing is laid out on, from the drawing's paper-size code.
#pragma once

#include <cstdint>

namespace torvane::render {

// Landscape, in millimetres.
struct PaperSize {
    double width = 420, height = 297;
};

// A0 to A4 (codes 0 to 4), 2A to 5A (8 to 11) and the 10 m, 50 m and 100 m
// sheets (12 to 14). Any other code gives A3, the size Jw_cad starts with.
PaperSize PaperSizeOf(int32_t code);

} // namespace torvane::render
