// SPDX-License-Identifier: MIT
// Small image files built byte by byte for the image tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace torvane::testing {

inline void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The 54-byte header of an uncompressed 24-bit Windows bitmap of the given
// size, announcing the pixel bytes that such a bitmap has.
inline std::vector<uint8_t> BmpHeader(int32_t width, int32_t height) {
    uint64_t rowBytes = (static_cast<uint64_t>(width) * 3 + 3) / 4 * 4;
    uint32_t pixelBytes = static_cast<uint32_t>(rowBytes * static_cast<uint64_t>(height));
    std::vector<uint8_t> out = {'B', 'M'};
    PutLe(out, 54 + pixelBytes, 4); // file size
    PutLe(out, 0, 4);               // reserved
    PutLe(out, 54, 4);              // offset of the pixels
    PutLe(out, 40, 4);              // BITMAPINFOHEADER
    PutLe(out, static_cast<uint32_t>(width), 4);
    PutLe(out, static_cast<uint32_t>(height), 4);
    PutLe(out, 1, 2);  // planes
    PutLe(out, 24, 2); // bits per pixel
    PutLe(out, 0, 4);  // BI_RGB
    PutLe(out, pixelBytes, 4);
    PutLe(out, 2835, 4); // 72 dpi
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4); // colours used
    PutLe(out, 0, 4); // important colours
    return out;
}

// A complete 24-bit bitmap with a simple colour ramp. 1 x 3 pixels make the
// smallest such file that passes the size test: 66 bytes.
inline std::vector<uint8_t> MakeBmp(int32_t width, int32_t height) {
    std::vector<uint8_t> out = BmpHeader(width, height);
    size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    for (int32_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < rowBytes; ++x)
            out.push_back(static_cast<uint8_t>(x * 7 + static_cast<size_t>(y) * 13));
    }
    return out;
}

// Bytes that are no image of any kind, from a fixed generator.
inline std::vector<uint8_t> NoiseBytes(size_t size, uint32_t seed = 12345) {
    std::vector<uint8_t> out(size);
    for (uint8_t& byte : out) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(seed >> 16);
    }
    return out;
}

} // namespace torvane::testing
