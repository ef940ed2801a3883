// SPDX-License-Identifier: MIT
#include "render/PaperSize.h"

namespace torvane::render {

PaperSize PaperSizeOf(int32_t code) {
    switch (code) {
    case 0:
        return {1189, 841};
    case 1:
        return {841, 594};
    case 2:
        return {594, 420};
    case 3:
        return {420, 297};
    case 4:
        return {297, 210};
    case 8:
        return {1682, 1189};
    case 9:
        return {2378, 1682};
    case 10:
        return {3364, 2378};
    case 11:
        return {4756, 3364};
    case 12:
        return {10000, 7071};
    case 13:
        return {50000, 35355};
    case 14:
        return {100000, 70711};
    // Codes 5 to 7 and any other unlisted code land here; `{}` takes PaperSize's member defaults,
    // 420 by 297.
    default:
        return {};
    }
}

} // namespace torvane::render
