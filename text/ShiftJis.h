// SPDX-License-Identifier: MIT
// Routines on Shift-JIS (CP932) byte texts shared by the readers, writers and
// settings code: copying texts into fixed-size record fields, cutting texts
// and cleaning them without ever splitting a two-byte character.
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
inline bool IsLeadByte(uint8_t b) {
    return (b >= 0x80 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFD);
}

// Copies the first min(|n|, text.size()) bytes of `text` to the start of `buffer`.
// Writes no terminator and no filler. Throws std::out_of_range, without writing
// anything, when that count exceeds the buffer's size.
void CopyToBuffer(std::span<uint8_t> buffer, std::string_view text, int32_t n);

// Sets the first n bytes of `buffer` to `value`; n <= 0 writes nothing. Throws
// std::out_of_range, without writing anything, when n exceeds the buffer's size.
void FillBuffer(std::span<uint8_t> buffer, uint8_t value, int32_t n);

// The last min(|n|, text.size()) bytes of `text`. Counts bytes, not characters.
std::string RightPart(std::string_view text, int32_t n);

// Drops ASCII spaces, control bytes below 0x20 and full-width spaces (0x81 0x40).
// Used to decide whether a name is blank.
std::string StripSpacesAndControls(std::string_view text);

// Drops control bytes below 0x20 that are not the second byte of a two-byte character.
std::string StripControls(std::string_view text);

// Drops control bytes below 0x20 and the "^m" marks; a text that had content but
// is left empty becomes a single space, so that a written name is never empty.
std::string StripControlsAndMarks(std::string_view text);
// Where the first byte that StripControlsAndMarks removes lies, at or after
// `from`; npos when the text is clean and would be kept as it is.
size_t FindControlOrMark(std::string_view text, size_t from = 0);

} // namespace torvane::text
