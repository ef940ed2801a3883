// SPDX-License-Identifier: MIT
#include "formats/legacy/JwkProbe.h"

namespace torvane {

bool ProbeJwk(LegacyMemo& memo, const std::filesystem::path& path) {
    // Only the header's length is checked, since the format has no signature.
    return ReadLegacyHeaderMemo(path, kJwkHeaderSize, memo);
}

} // namespace torvane
