// SPDX-License-Identifier: MIT
// A deflate block (RFC 1951) of PNG rows that repeat the row above: each is
// the filter byte "Up" and zeros. A sheet is mostly such rows; zlib would
// read every zero to find the runs that this block states outright, in a
// Huffman code of the four or five symbols it uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace torvane::cli {

// Appends to `out` a non-final deflate block holding `rows` times the filter
// byte `filter` (not 0) followed by `zeros` zero bytes, then an empty stored block, so
// that the stream ends on a byte boundary as it started. The block refers to
// no byte before it: a compressor may continue after it once its own state
// was reset (zlib's Z_FULL_FLUSH).
void AppendUnchangedRowsBlock(std::string& out, uint8_t filter, size_t zeros, size_t rows);

} // namespace torvane::cli
