// SPDX-License-Identifier: MIT
// JWC drawings (the oldest Jw_cad format): only recognised and probed for the
// memo column of the file list; never converted.
#pragma once

#include "formats/legacy/LegacyMemo.h"

#include <filesystem>
#include <string_view>

namespace torvane {

// The 20 bytes a JWC drawing begins with.
inline constexpr std::string_view kJwcSignature = "jw_cad(c)data.......";

// Four records of 200 bytes.
inline constexpr std::size_t kJwcHeaderSize = 800;

// True when the file begins with kJwcSignature, byte for byte.
bool IsJwcFile(const std::filesystem::path& path);

// Reads the 800-byte header, whatever its first bytes are. True when all of it
// is there; `memo` then holds its two memo fields, otherwise it is empty.
bool ProbeJwc(LegacyMemo& memo, const std::filesystem::path& path);

} // namespace torvane
