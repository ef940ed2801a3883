// SPDX-License-Identifier: MIT
// The texts of the file list's size, type, time and attribute columns.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace torvane::ui {

// `value` in decimal, right-aligned by leading spaces in a field of `width`
// characters; a longer number is not cut.
std::string PaddedNumber(uint64_t value, int width);

// The number of a padded size text: leading spaces are skipped, then the rest
// must be decimal digits; anything else gives 0.
uint64_t ParsePaddedNumber(std::string_view text);

// Local last-write time as "yyyy/mm/dd hh:mm:ss", at the two-second resolution
// of the DOS date form the listing always used: an odd second is shown one less.
std::string ModifiedText(std::filesystem::file_time_type time);

// "R " for a read-only file, else empty. There is no archive attribute here.
std::string AttributeText(bool readOnly);

} // namespace torvane::ui
