// SPDX-License-Identifier: MIT
#include "formats/legacy/JwcProbe.h"

#include "files/RegularFile.h"

#include <string_view>

namespace torvane {

bool IsJwcFile(const std::filesystem::path& path) {
    // A file shorter than the signature yields a shorter string, which never compares equal.
    return ReadFileStart(path, kJwcSignature.size()) == kJwcSignature;
}

bool ProbeJwc(LegacyMemo& memo, const std::filesystem::path& path) {
    return ReadLegacyHeaderMemo(path, kJwcHeaderSize, memo);
}

} // namespace torvane
