// SPDX-License-Identifier: MIT
// Whole version-7.00 drawings, as their bytes, for the tests of runs that
// convert many files.
#pragma once

#include <cstdint>
#include <vector>

namespace torvane::testing {

// `lines` lines, numbered from 0.
std::vector<uint8_t> DrawingOfLines(int lines);

// `lines` lines and the image text of an embedded picture photo.bmp,
// carrying `photo`.
std::vector<uint8_t> DrawingWithPhoto(const std::vector<uint8_t>& photo, int lines = 1);

} // namespace torvane::testing
