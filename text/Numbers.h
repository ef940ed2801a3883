// SPDX-License-Identifier: MIT
// Lenient number parsing for texts that come from files: malformed input gives
// 0 instead of an error, whatever the locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace torvane::text {

// Parses the whole text as a signed 32-bit integer: leading ASCII spaces, an
// optional sign, then decimal digits, or "$" / "0x" / "0X" and hex digits. Hex
// values up to 0xFFFFFFFF are accepted and wrap to negative (0xFFFFFFFF is -1).
// Anything malformed, left over or out of range gives 0; never throws.
int32_t SafeStrToInt(std::string_view text);

// The same parse, with nothing for a text that is malformed or out of range,
// so that a caller can tell "0" from a text that is no number.
std::optional<int32_t> StrToInt(std::string_view text);

// Whether `text` has the form StrToInt reads, whatever its size: a text it
// refuses is then a number out of range, not something else.
bool IsIntegerText(std::string_view text);

// Parses the whole text as a decimal real number ("." as decimal point whatever
// the locale), rounded to float: leading ASCII spaces, optional sign, digits with
// an optional point, optional exponent. Anything malformed, left over or out of
// float range gives 0 (hex floats, "inf" and "nan" included); never throws.
float SafeStrToFloat(std::string_view text);

} // namespace torvane::text
