// SPDX-License-Identifier: MIT
#include "cli/PngEncoding.h"

#include "cli/UnchangedRowsBlock.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace torvane::cli {
namespace {

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kFilterUp = 2;
constexpr int kCompressionLevel = 3;
// Fewer repeated rows go through zlib: a block of their own ends zlib's
// block and restarts its state, which costs about as much as reading them.
constexpr int kRowsWorthABlock = 8;

void PutBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

// One chunk: length, type, data, and the CRC of type and data.
void PutChunk(std::string& out, std::string_view type, std::string_view data) {
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
    // zlib takes a null buffer as a request for the initial value.
    if (!data.empty())
        crc =
            crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    out.append(type);
    out.append(data);
    PutBigEndian(out, static_cast<uint32_t>(crc));
}

bool IsOpaque(const Raster& raster) {
    return std::all_of(raster.pixels.begin(), raster.pixels.end(),
                       [](uint32_t pixel) { return (pixel >> 24) == 0xFF; });
}

// A channel of a premultiplied pixel as the straight value PNG holds.
uint8_t Straight(uint32_t pixel, int shift) {
    const uint32_t alpha = pixel >> 24;
    const uint32_t value = (pixel >> shift) & 0xFF;
    if (alpha == 0xFF || alpha == 0)
        return static_cast<uint8_t>(value);
    return static_cast<uint8_t>(std::min<uint32_t>(255, (value * 255 + alpha / 2) / alpha));
}

// The samples of one row, R, G, B (and A), into `row`.
void RowSamples(const Raster& raster, int y, bool alpha, std::vector<uint8_t>& row) {
    const uint32_t* pixels = raster.pixels.data() + size_t(y) * size_t(raster.width);
    uint8_t* out = row.data();
    if (!alpha) {
        for (int x = 0; x < raster.width; ++x) {
            *out++ = static_cast<uint8_t>(pixels[x] >> 16);
            *out++ = static_cast<uint8_t>(pixels[x] >> 8);
            *out++ = static_cast<uint8_t>(pixels[x]);
        }
        return;
    }
    for (int x = 0; x < raster.width; ++x) {
        const uint32_t pixel = pixels[x];
        const uint32_t alpha = pixel >> 24;
        if (alpha == 0xFF || alpha == 0) {
            *out++ = static_cast<uint8_t>(pixel >> 16);
            *out++ = static_cast<uint8_t>(pixel >> 8);
            *out++ = static_cast<uint8_t>(pixel);
        } else {
            *out++ = Straight(pixel, 16);
            *out++ = Straight(pixel, 8);
            *out++ = Straight(pixel, 0);
        }
        *out++ = static_cast<uint8_t>(alpha);
    }
}

bool SameAsRowAbove(const Raster& raster, int y) {
    const size_t width = size_t(raster.width);
    const uint32_t* row = raster.pixels.data() + size_t(y) * width;
    return y > 0 && std::memcmp(row, row - width, width * sizeof(uint32_t)) == 0;
}

// The zlib stream's checksum, kept here because the compression runs raw:
// rows of zeros update it without being read.
class Adler32 {
public:
    void add(const uint8_t* data, size_t size) {
        value_ = static_cast<uint32_t>(adler32(value_, data, static_cast<uInt>(size)));
    }
    void addZeros(size_t count) {
        const uint64_t low = value_ & 0xFFFF, high = value_ >> 16;
        value_ = static_cast<uint32_t>(((high + count % kModulus * low) % kModulus) << 16 | low);
    }
    uint32_t value() const { return value_; }

private:
    static constexpr uint64_t kModulus = 65521;
    uint32_t value_ = 1;
};

class Deflater {
public:
    Deflater() {
        // Raw deflate: the header and checksum of the zlib stream are written
        // by PngOf.
        if (deflateInit2(&stream_, kCompressionLevel, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK)
            throw std::runtime_error("cannot start the PNG compression");
    }
    ~Deflater() { deflateEnd(&stream_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void add(const uint8_t* data, size_t size) { compress(data, size, Z_NO_FLUSH); }
    // Rows that repeat the one above, written as a block of their own after
    // zlib's output so far, whose state restarts after them.
    void addUnchangedRows(size_t rowBytes, size_t rows) {
        compress(nullptr, 0, Z_FULL_FLUSH);
        AppendUnchangedRowsBlock(out_, kFilterUp, rowBytes, rows);
    }
    void finish() { compress(nullptr, 0, Z_FINISH); }
    const std::string& bytes() const { return out_; }

private:
    void compress(const uint8_t* data, size_t size, int flush) {
        stream_.next_in = const_cast<Bytef*>(data);
        stream_.avail_in = static_cast<uInt>(size);
        std::array<uint8_t, 64 * 1024> buffer;
        int status = Z_OK;
        do {
            stream_.next_out = buffer.data();
            stream_.avail_out = static_cast<uInt>(buffer.size());
            status = deflate(&stream_, flush);
            out_.append(reinterpret_cast<const char*>(buffer.data()),
                        buffer.size() - stream_.avail_out);
        } while (stream_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }

    z_stream stream_{};
    std::string out_;
};

} // namespace

std::string PngOf(const Raster& raster) {
    const bool alpha = !IsOpaque(raster);
    std::string header;
    PutBigEndian(header, static_cast<uint32_t>(raster.width));
    PutBigEndian(header, static_cast<uint32_t>(raster.height));
    header +=
        {8, static_cast<char>(alpha ? 6 : 2), 0, 0, 0}; // depth, colour, methods, no interlace

    // Each row is stored as its difference from the row above ("Up"): rows
    // of paper become zeros. Trying other filters per row, as general
    // encoders do, made drawings no smaller. A row equal to the one above is
    // all zeros without being converted, and a run of them a block of its own
    // that zlib does not read.
    const size_t rowBytes = (alpha ? 4 : 3) * size_t(raster.width);
    Deflater deflater;
    Adler32 checksum;
    std::vector<uint8_t> above(rowBytes, 0), row(rowBytes), filtered(rowBytes + 1),
        unchanged(rowBytes + 1, 0);
    filtered[0] = unchanged[0] = kFilterUp;
    for (int y = 0; y < raster.height;) {
        int repeats = 0;
        while (y + repeats < raster.height && SameAsRowAbove(raster, y + repeats))
            ++repeats;
        if (repeats > 0) {
            if (repeats >= kRowsWorthABlock)
                deflater.addUnchangedRows(rowBytes, size_t(repeats));
            for (int i = 0; i < repeats; ++i) {
                if (repeats < kRowsWorthABlock)
                    deflater.add(unchanged.data(), unchanged.size());
                checksum.add(unchanged.data(), 1);
                checksum.addZeros(rowBytes);
            }
            y += repeats;
            continue;
        }
        RowSamples(raster, y, alpha, row);
        for (size_t i = 0; i < rowBytes; ++i)
            filtered[i + 1] = static_cast<uint8_t>(row[i] - above[i]);
        deflater.add(filtered.data(), filtered.size());
        checksum.add(filtered.data(), filtered.size());
        std::swap(above, row);
        ++y;
    }
    deflater.finish();
    std::string data = {0x78, 0x01}; // deflate with a 32 KiB window
    data += deflater.bytes();
    PutBigEndian(data, checksum.value());
    std::string png(kSignature.begin(), kSignature.end());
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", data);
    PutChunk(png, "IEND", {});
    return png;
}

} // namespace torvane::cli
