// SPDX-License-Identifier: MIT
// The two memo fields that the JWC and JWK probes read from a legacy header.
// The caller owns the record and passes it to the probe; a probe empties it
// when it starts and fills it only when the whole header was there.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace torvane {

// Each memo field is kept as its 32 CP932 bytes, trailing spaces and zero
// bytes included.
inline constexpr std::size_t kLegacyMemoFieldSize = 32;

struct LegacyMemo {
    std::string first;
    std::string second;
};

// Reads the first `headerSize` bytes of `path` and takes the memo fields from
// offsets 40 and 72. False, with `memo` left empty, when the file cannot be
// opened or is shorter than `headerSize`.
bool ReadLegacyHeaderMemo(const std::filesystem::path& path, std::size_t headerSize,
                          LegacyMemo& memo);

} // namespace torvane
