// SPDX-License-Identifier: MIT
// Whole version-7.00 drawings, as their bytes, for the tests of runs that
// convert many files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace torvane::testing {

// `lines` lines, numbered from 0.
std::vector<uint8_t> DrawingOfLines(int lines);

// `lines` lines and the image text of an embedded picture photo.bmp,
// carrying `photo`.
std::vector<uint8_t> DrawingWithPhoto(const std::vector<uint8_t>& photo, int lines = 1);

// A drawing whose layers are all shown and whose one text places the picture
// file `name` (found beside the drawing when it is drawn), 100 × 50 mm.
std::vector<uint8_t> DrawingThatPlacesPicture(const std::string& name);

} // namespace torvane::testing
