// CP932 form of every BMP code point, made at build time from glibc's iconv.
#pragma once

#include <cstdint>

namespace torvane::text {

// lead << 8 | trail for a two-byte form, the byte itself for a one-byte form,
// 0 for none (and for U+0000, whose form is the byte 0).
extern const uint16_t kCp932FromBmp[0x10000];

} // namespace torvane::text
