// SPDX-License-Identifier: MIT
#include "support/GzipFixture.h"

#include <stdexcept>
#include <zlib.h>

namespace torvane::testing {

std::vector<uint8_t> Gzip(const std::vector<uint8_t>& data, const GzipHeaderFields& fields) {
    z_stream zs{};
    // 16 + MAX_WBITS makes zlib write a gzip wrapper rather than a zlib one.
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // header.name points into this copy, so it must stay alive until deflate has finished.
    std::string name = fields.name.value_or("");
    gz_header header{};
    header.time = fields.mtime;
    // The OS field is fixed at 3 (Unix in RFC 1952), so the bytes do not depend on the host.
    header.os = 3;
    if (fields.name)
        header.name = reinterpret_cast<Bytef*>(name.data());
    deflateSetHeader(&zs, &header);
    // The buffer is sized from deflateBound, plus room for the name and the gzip framing, so a
    // single Z_FINISH call is expected to end the stream; if it does not, Gzip throws.
    std::vector<uint8_t> out(deflateBound(&zs, data.size()) + name.size() + 64);
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("deflate did not finish");
    return out;
}

} // namespace torvane::testing
