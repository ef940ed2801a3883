// SPDX-License-Identifier: MIT
// CP932 forms of the BMP and BMP code points of CP932, made at build time
// from glibc's iconv.
#pragma once

#include <cstdint>

namespace torvane::text {

// lead << 8 | trail for a two-byte form, the byte itself for a one-byte form,
// 0 for none (and for U+0000, whose form is the byte 0).
extern const uint16_t kCp932FromBmp[0x10000];

// Code point of each byte standing alone; 0 when it is no character on its
// own (a lead byte, or a byte CP932 leaves unassigned). Bytes below 0x80 are
// ASCII: the generator checks that.
extern const uint16_t kBmpFromCp932Byte[0x100];

// Lead bytes of two-byte forms: 0x81-0x9F and 0xE0-0xFC.
inline constexpr bool IsCp932LeadByte(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
inline constexpr int kCp932LeadBytes = 60;
// Row of a lead byte in kBmpFromCp932Pair.
inline constexpr int Cp932LeadIndex(uint8_t lead) {
    return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + (0x9F - 0x81 + 1);
}

// Code point of each lead byte followed by any second byte; 0 when the pair
// is no character.
extern const uint16_t kBmpFromCp932Pair[kCp932LeadBytes][0x100];

} // namespace torvane::text
