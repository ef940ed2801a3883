// Small routines shared by the readers, writers and settings code: copying texts
// into fixed-size record fields, cutting texts, lenient number parsing and
// cleaning of Shift-JIS (CP932) texts that never splits a two-byte character.
//
// Texts are CP932 byte strings; every position and count here is in bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace torvane::text {

// True for the first byte of a two-byte character as the drawings count it:
// 0x80..0x9F or 0xE0..0xFD (wider than CP932's own lead range on purpose).
bool IsLeadByte(uint8_t b);

// Copies the first min(|n|, text.size()) bytes of `text` to the start of `buffer`.
// Writes no terminator and no filler. Throws std::out_of_range, without writing
// anything, when that count exceeds the buffer's size.
void CopyToBuffer(std::span<uint8_t> buffer, std::string_view text, int32_t n);

// Sets the first n bytes of `buffer` to `value`; n <= 0 writes nothing. Throws
// std::out_of_range, without writing anything, when n exceeds the buffer's size.
void FillBuffer(std::span<uint8_t> buffer, uint8_t value, int32_t n);

// The last min(|n|, text.size()) bytes of `text`. Counts bytes, not characters.
std::string RightPart(std::string_view text, int32_t n);

// Parses the whole text as a signed 32-bit integer: leading ASCII spaces, an
// optional sign, then decimal digits, or "$" / "0x" / "0X" and hex digits. Hex
// values up to 0xFFFFFFFF are accepted and wrap to negative (0xFFFFFFFF is -1).
// Anything malformed, left over or out of range gives 0; never throws.
int32_t SafeStrToInt(std::string_view text);

// Parses the whole text as a decimal real number ("." as decimal point whatever
// the locale), rounded to float: leading ASCII spaces, optional sign, digits with
// an optional point, optional exponent. Anything malformed, left over or out of
// float range gives 0 (hex floats, "inf" and "nan" included); never throws.
float SafeStrToFloat(std::string_view text);

// Drops ASCII spaces, control bytes below 0x20 and full-width spaces (0x81 0x40).
// Used to decide whether a name is blank.
std::string StripSpacesAndControls(std::string_view text);

// Drops control bytes below 0x20 that are not the second byte of a two-byte character.
std::string StripControls(std::string_view text);

// Drops control bytes below 0x20 and the "^m" marks; a text that had content but
// is left empty becomes a single space, so that a written name is never empty.
std::string StripControlsAndMarks(std::string_view text);

} // namespace torvane::text
