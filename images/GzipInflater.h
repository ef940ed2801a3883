// SPDX-License-Identifier: MIT
// Streaming decompression of one gzip file (RFC 1952) through fixed buffers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace torvane {

// No embedded image decompresses to more than this; a stream that does is
// treated as damaged (a decompression bomb), not written out to the end.
inline constexpr uint64_t kMaxDecompressedImageBytes = uint64_t{1} << 30; // 1 GiB

// The header fields of a gzip member that outlive its decompression.
struct GzipMember {
    std::optional<std::string> storedName; // FNAME bytes as stored; none when absent or too long
    uint32_t modificationTime = 0;         // MTIME, 0 when the header has none
    uint64_t size = 0;                     // decompressed bytes
};

using ByteSink = std::function<void(std::span<const uint8_t>)>;

// Reads a gzip stream from `fd` and passes its data, piece by piece, to
// `sink`. Checks the magic bytes 31, 139, the method 8 and that no reserved
// flag bit is set; zlib checks the header checksum (when present), the
// deflate data and the trailer's CRC-32 and length. Throws DataError on any
// fault, on a stream that ends before its trailer, on a read error, and when
// the data would exceed `maxSize`. Bytes after the first member's trailer
// are not read.
GzipMember InflateGzip(int fd, const ByteSink& sink, uint64_t maxSize = kMaxDecompressedImageBytes);

} // namespace torvane
