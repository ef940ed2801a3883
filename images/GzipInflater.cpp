// SPDX-License-Identifier: MIT
#include "images/GzipInflater.h"

#include "files/FileDescriptor.h"
#include "images/ImageErrors.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace torvane {
namespace {

using messages::MessageId;

// Each of the input and output buffers has this size, so memory stays fixed whatever the file's
// size.
constexpr size_t kBufferSize = 64 * 1024;
// ID1, ID2, CM, FLG, four bytes of MTIME, XFL and OS.
constexpr size_t kFixedHeaderSize = 10;
constexpr uint8_t kMagic1 = 31;
constexpr uint8_t kMagic2 = 139;
constexpr uint8_t kMethodDeflate = 8;
// Bits 5 to 7 of FLG, which a gzip stream must leave clear.
constexpr uint8_t kReservedFlags = 0xE0;
// Longer stored names are not used for renaming; no real image name comes near.
constexpr uInt kMaxStoredNameLength = 1024;
// inflateInit2 window bits: the largest window, expecting a gzip wrapper.
constexpr int kGzipWindowBits = 16 + MAX_WBITS;

// The zlib stream, ended on every path out.
class Inflater {
public:
    // When the constructor throws, no destructor runs, so inflateEnd is never called on a stream
    // that failed to start.
    Inflater() {
        if (inflateInit2(&stream_, kGzipWindowBits) != Z_OK)
            throw DataError({MessageId::CannotStartDecompression, {}});
    }
    ~Inflater() { inflateEnd(&stream_); }
    // A copy would share zlib's internal state and end it twice.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    z_stream& stream() { return stream_; }

private:
    z_stream stream_{};
};

// Reads until `buffer` is full or the file ends; the count read.
size_t ReadFully(int fd, std::span<uint8_t> buffer) {
    size_t filled = 0;
    while (filled < buffer.size()) {
        // A short read is not treated as the end; for example, a 6-byte file returns 6 here and is
        // then refused as a header that is too short.
        ssize_t n = ReadSome(fd, buffer.subspan(filled));
        if (n < 0)
            throw DataError({MessageId::ReadError, {messages::SystemError(errno)}});
        if (n == 0)
            break;
        filled += static_cast<size_t>(n);
    }
    return filled;
}

void CheckFixedHeader(std::span<const uint8_t> start) {
    if (start.size() < kFixedHeaderSize)
        throw DataError({MessageId::GzipHeaderTooShort, {}});
    if (start[0] != kMagic1 || start[1] != kMagic2)
        throw DataError({MessageId::NotGzip, {}});
    if (start[2] != kMethodDeflate)
        throw DataError({MessageId::UnknownCompressionMethod, {std::to_string(start[2])}});
    if ((start[3] & kReservedFlags) != 0)
        throw DataError({MessageId::ReservedGzipFlags, {}});
}

class GzipReader {
public:
    // sink is held by reference and must outlive the reader.
    GzipReader(int fd, const ByteSink& sink, uint64_t maxSize)
        : fd_(fd), sink_(sink), maxSize_(maxSize), input_(kBufferSize), output_(kBufferSize) {
        // zlib copies FNAME into storedName_, writing at most name_max bytes, so the array's last
        // byte is never written and stays 0.
        header_.name = storedName_.data();
        header_.name_max = kMaxStoredNameLength;
        if (inflateGetHeader(&inflater_.stream(), &header_) != Z_OK)
            throw DataError({MessageId::CannotReadGzipHeader, {}});
    }

    GzipMember run() {
        // All of the bytes read go to zlib after the check, so the header is not read twice.
        size_t filled = ReadFully(fd_, input_);
        CheckFixedHeader({input_.data(), filled});
        z_stream& zs = inflater_.stream();
        zs.next_in = input_.data();
        zs.avail_in = static_cast<uInt>(filled);
        while (!inflateStep()) {
        }
        return member();
    }

private:
    // One call of inflate, refilling the input first when it is used up;
    // true once the trailer has been read and checked.
    bool inflateStep() {
        z_stream& zs = inflater_.stream();
        if (zs.avail_in == 0)
            refill();
        zs.next_out = output_.data();
        zs.avail_out = static_cast<uInt>(output_.size());
        // Z_BUF_ERROR only means no progress was possible; the next step refills the input, and a
        // file that has ended then throws CompressedDataEnds.
        int result = inflate(&zs, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            throw DataError(zs.msg != nullptr
                                ? messages::Message{MessageId::ZlibError, {zs.msg}}
                                : messages::Message{MessageId::DamagedCompressedData, {}});
        deliver(output_.size() - zs.avail_out);
        // Bytes after the first member's trailer stay in the buffer, unread.
        return result == Z_STREAM_END;
    }

    void refill() {
        ssize_t n = ReadSome(fd_, input_);
        if (n < 0)
            throw DataError({MessageId::ReadError, {messages::SystemError(errno)}});
        // End of file before Z_STREAM_END means the stream was cut short.
        if (n == 0)
            throw DataError({MessageId::CompressedDataEnds, {}});
        z_stream& zs = inflater_.stream();
        zs.next_in = input_.data();
        zs.avail_in = static_cast<uInt>(n);
    }

    void deliver(size_t produced) {
        if (produced == 0)
            return;
        // Written as a subtraction so the sum cannot overflow; size_ never exceeds maxSize_, so
        // nothing underflows; for example, with 10 bytes left, a 64 KiB piece throws before the
        // sink receives any of it.
        if (produced > maxSize_ - size_)
            throw DataError({MessageId::DecompressedTooLarge, {std::to_string(maxSize_)}});
        size_ += produced;
        sink_({output_.data(), produced});
    }

    GzipMember member() const {
        GzipMember result;
        result.size = size_;
        // gz_header's time is a uLong; the gzip field is 32 bits wide.
        result.modificationTime = static_cast<uint32_t>(header_.time);
        // zlib sets `name` to null when the header has no FNAME, and leaves
        // it unterminated when the name was longer than the buffer.
        bool complete = std::memchr(storedName_.data(), 0, kMaxStoredNameLength) != nullptr;
        if (header_.name != Z_NULL && complete)
            result.storedName = std::string(reinterpret_cast<const char*>(storedName_.data()));
        return result;
    }

    int fd_;
    const ByteSink& sink_;
    uint64_t maxSize_;
    uint64_t size_ = 0;
    std::vector<uint8_t> input_;
    std::vector<uint8_t> output_;
    Inflater inflater_;
    gz_header header_{};
    std::array<Bytef, kMaxStoredNameLength + 1> storedName_{};
};

} // namespace

GzipMember InflateGzip(int fd, const ByteSink& sink, uint64_t maxSize) {
    // The temporary reader lives until run returns, so the sink it holds stays valid throughout.
    return GzipReader(fd, sink, maxSize).run();
}

} // namespace torvane
