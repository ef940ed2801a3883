// SPDX-License-Identifier: MIT
// Conversions between CP932 (the drawings' code page), UTF-8 (file names and
// terminal output here) and UTF-16LE (the Unicode strings of newer drawings).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace torvane::text {

// Converts UTF-16LE code units to CP932. A character with no CP932 form, an
// unpaired surrogate or an odd byte at the end included, becomes '?' and is
// counted in `replaced`.
std::string Utf16ToCp932(std::span<const uint8_t> utf16le, uint64_t& replaced);
// The number of characters that Utf16ToCp932 would replace, without converting.
uint64_t CountUtf16WithoutCp932(std::span<const uint8_t> utf16le);

// CP932 to UTF-8 for display: bytes that do not form a CP932 character become
// U+FFFD. Never fails.
std::string Cp932ToUtf8Lossy(std::string_view cp932);

// CP932 to UTF-8 for file names: nothing when any byte sequence has no UTF-8 form.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);

// UTF-8 to CP932: nothing when a character has no CP932 form or the input is not UTF-8.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

} // namespace torvane::text
