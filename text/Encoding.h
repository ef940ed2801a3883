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

// Converts UTF-16LE code units to CP932 keeping the characters that CP932
// lacks, for a writer that can name them (DXF's "\U+XXXX"): each of their
// UTF-16 code units becomes the byte 0xFF and the unit's four upper-case
// hexadecimal digits, a "kept unit". 0xFF is neither a CP932 character nor
// a lead byte, so the text stays CP932 around it. An odd byte at the end
// becomes '?' and is counted in `replaced`.
std::string Utf16ToCp932Keeping(std::span<const uint8_t> utf16le, uint64_t& replaced);

inline constexpr char kKeptUnitMark = '\xFF';
inline constexpr size_t kKeptUnitLength = 5;

// The length of the kept character at the front of `text`: one kept unit
// (5 bytes), a surrogate pair of them (10), or 0 when it holds none there.
size_t KeptCharacterLength(std::string_view text);

// CP932 to UTF-8 for display: bytes that do not form a CP932 character become
// U+FFFD. Never fails.
std::string Cp932ToUtf8Lossy(std::string_view cp932);

// CP932 to UTF-8 for file names: nothing when any byte sequence has no UTF-8 form.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);

// UTF-8 to CP932: nothing when a character has no CP932 form or the input is not UTF-8.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

} // namespace torvane::text
