// SPDX-License-Identifier: MIT
// JWK drawings: probed for the memo column of the file list; never converted.
// The format has no signature.
#pragma once

#include "formats/legacy/LegacyMemo.h"

#include <filesystem>

namespace torvane {

// Two records of 200 bytes.
inline constexpr std::size_t kJwkHeaderSize = 400;

// Reads the 400-byte header. True when all of it is there; `memo` then holds
// its two memo fields, otherwise it is empty.
bool ProbeJwk(LegacyMemo& memo, const std::filesystem::path& path);

} // namespace torvane
