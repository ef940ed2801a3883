// SPDX-License-Identifier: MIT
// Buffered, forward-only writer of the object archive: little-endian numbers,
// archive strings, counts and class tags. A failed write throws WriteError.
#pragma once

#include "document/FormatVersion.h"
#include "files/OutputFile.h"
#include "messages/Message.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace torvane::archive {

struct WriteError {
    messages::Message reason;
};

// Fields written without checks into room that ArchiveWriter::room gave.
class FieldWriter {
public:
    explicit FieldWriter(uint8_t* at) : at_(at) {}

    void u8(uint8_t v) { number(v); }
    void u16(uint16_t v) { number(v); }
    void i32(int32_t v) { number(v); }
    void u32(uint32_t v) { number(v); }
    void f64(double v) { number(v); }
    const uint8_t* position() const { return at_; }

private:
    template <class T> void number(T value) {
        std::memcpy(at_, &value, sizeof(T));
        at_ += sizeof(T);
    }

    uint8_t* at_;
};

class ArchiveWriter {
public:
    // Writes into `file`, which outlives the writer.
    explicit ArchiveWriter(OutputFile& file);
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    void u8(uint8_t v) { number(v); }
    void u16(uint16_t v) { number(v); }
    void i32(int32_t v) { number(v); }
    void u32(uint32_t v) { number(v); }
    void f64(double v) { number(v); }
    void bytes(std::span<const uint8_t> data);
    void bytes(std::string_view data) {
        bytes({reinterpret_cast<const uint8_t*>(data.data()), data.size()});
    }
    void zeros(size_t count);

    // Archive string: one length byte up to 254; 0xFF and a uint16 up to
    // 65533; from 65534 on 0xFF 0xFFFF and a uint32, since 0xFFFE and 0xFFFF
    // after 0xFF would read as the Unicode marker and the 32-bit escape.
    void string(std::string_view s);
    // Element count: uint16 below 0xFFFF, else 0xFFFF and a uint32.
    void count(uint32_t n);
    // Whether a count written as `written` has room for `n` in its place.
    static bool countFits(uint32_t written, uint32_t n) {
        return (written < 0xFFFF) == (n < 0xFFFF);
    }
    // Writes `n` over the count that was written at `at`, which countFits it:
    // a list whose length is known only once its elements are written.
    void overwriteCount(uint64_t at, uint32_t n);

    void flush();
    uint64_t written() const { return flushed_ + used_; }

    // Room for `count` bytes in the buffer, for a record of a known largest
    // size written through a FieldWriter and passed back with advanceTo.
    uint8_t* room(size_t count) {
        if (capacity_ - used_ < count)
            flush();
        return buffer_.get() + used_;
    }
    void advanceTo(const uint8_t* to) { used_ = static_cast<size_t>(to - buffer_.get()); }

private:
    template <class T> void number(T value) {
        if (capacity_ - used_ < sizeof(T))
            flush();
        std::memcpy(buffer_.get() + used_, &value, sizeof(T));
        used_ += sizeof(T);
    }

    // A file starts in a small buffer, whose few pages cost a small file
    // less than one large one would: a fresh page is a page fault. Once the
    // file is large, fewer and larger writes cost it less.
    static constexpr size_t kSmallBuffer = 64 * 1024;
    static constexpr size_t kLargeBuffer = 256 * 1024;
    static constexpr uint64_t kLargeFrom = 2 * 1024 * 1024;
    OutputFile& file_;
    std::unique_ptr<uint8_t[]> buffer_;
    size_t capacity_ = kSmallBuffer;
    size_t used_ = 0;
    uint64_t flushed_ = 0;
    uint64_t writebackFrom_ = 0; // bytes before this were handed to the disk
};

// The writer's side of the running class numbering: a class is named the
// first time it is used and referred to by its index afterwards.
class WriterClassTable {
public:
    // Each class is named with the version written as its schema number.
    explicit WriterClassTable(FormatVersion written)
        : schema_(static_cast<uint16_t>(written.number())) {}

    void writeTag(ArchiveWriter& out, std::string_view className);
    void advance() { ++running_; }

private:
    struct Introduced {
        std::string_view name;
        uint32_t index;
    };
    uint16_t schema_;
    uint32_t running_ = 1;
    std::array<Introduced, 8> introduced_{};
    size_t introducedCount_ = 0;
};

} // namespace torvane::archive
