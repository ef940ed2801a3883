// SPDX-License-Identifier: MIT
// gzip files (RFC 1952) made with zlib, for the image tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torvane::testing {

struct GzipHeaderFields {
    std::optional<std::string> name; // FNAME, raw bytes
    uint32_t mtime = 0;
};

std::vector<uint8_t> Gzip(const std::vector<uint8_t>& data, const GzipHeaderFields& fields = {});

} // namespace torvane::testing
