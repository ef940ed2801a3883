// SPDX-License-Identifier: MIT
// Small drawings, figures and legacy headers for the window tests, built in code.
#pragma once

#include "formats/legacy/JwcProbe.h"
#include "support/DrawingBuilder.h"
#include "support/GzipFixture.h"
#include "support/JwsBuilder.h"
#include "support/SampleEntities.h"

#include <cstring>
#include <string>
#include <vector>

namespace torvane::testing {

// A drawing of `version` with one line and the CP932 memo `memo`.
inline std::vector<uint8_t> DrawingBytes(int32_t version, const std::string& memo = "") {
    JwwBuilder b(version);
    b.header.values.memo = memo;
    b.add(MakeLine(1));
    return b.build();
}

// A version-7 drawing whose one embedded image is gzip data with a damaged
// middle: converting it raises the decompression error.
inline std::vector<uint8_t> DrawingWithDamagedImage() {
    JwwBuilder b(700);
    b.add(MakeLine(1));
    std::vector<uint8_t> gz = Gzip(std::vector<uint8_t>(256, 0x42));
    gz[gz.size() / 2] ^= 0xFF;
    b.addImage("x.bmp.gz", gz);
    return b.build();
}

// A figure of `version` with one line.
inline std::vector<uint8_t> FigureBytes(int32_t version) {
    JwsBuilder b(version);
    b.add(MakeLine(1));
    return b.build();
}

// A legacy header of `size` bytes (800 for JWC, 400 for JWK), beginning with
// the JWC signature when `signed_`, with the two memo fields zero-filled.
inline std::vector<uint8_t> LegacyBytes(size_t size, bool signed_, const std::string& first,
                                        const std::string& second) {
    std::vector<uint8_t> bytes(size, '0');
    if (signed_)
        std::memcpy(bytes.data(), kJwcSignature.data(), kJwcSignature.size());
    std::memset(bytes.data() + 40, 0, 64);
    std::memcpy(bytes.data() + 40, first.data(), first.size());
    std::memcpy(bytes.data() + 72, second.data(), second.size());
    return bytes;
}

inline std::vector<uint8_t> TextBytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace torvane::testing
