// SPDX-License-Identifier: MIT
#include "formats/jww/Jww.h"

namespace torvane {

// 28 bytes is three doubles and an int32 (3 × 8 + 4); the larger size adds 16 bytes, room for two
// more doubles.
int ShadowSectionSize(int32_t version) {
    return version > 230 ? 44 : 28;
}

int MarkJumpSectionSize(int32_t version) {
    return version > 230 ? 280 : 96;
}

// Versions below 230 that are not listed here, such as 221, give 0.
int PrintOptionSectionSize(int32_t version) {
    if (version == 220)
        return 44;
    if (version == 223)
        return 104;
    if (version == 225)
        return 136;
    if (version >= 230)
        return 144;
    return 0;
}

} // namespace torvane
