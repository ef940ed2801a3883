// SPDX-License-Identifier: MIT
#include "formats/archive/ArchiveWriter.h"

#include "files/UninitializedBuffer.h"
#include "files/Writeback.h"

#include <cerrno>
#include <stdexcept>

namespace torvane::archive {

ArchiveWriter::ArchiveWriter(OutputFile& file)
    : file_(file), buffer_(MakeUninitializedBuffer(kSmallBuffer)) {}

// Hands every buffered byte to the file, with errno in the WriteError on failure, then grows the
// buffer and starts writeback as the file's size calls for.
void ArchiveWriter::flush() {
    if (!WriteAll(file_.fd(), {buffer_.get(), used_}))
        throw WriteError{{messages::MessageId::WriteError, {messages::SystemError(errno)}}};
    flushed_ += used_;
    used_ = 0;
    // Replacing the buffer is only done here, after used_ is 0, so no unwritten byte is lost; it
    // happens once, at the first flush that reaches 2 MiB.
    if (capacity_ < kLargeBuffer && flushed_ >= kLargeFrom) {
        buffer_ = MakeUninitializedBuffer(kLargeBuffer);
        capacity_ = kLargeBuffer;
    }
    // With writebackFrom_ 0, the first flush that brings flushed_ to 8 MiB or more starts
    // writeback of bytes 0 to flushed_, and the next range begins there.
    if (flushed_ - writebackFrom_ >= kWritebackStep) {
        StartWriteback(file_.fd(), writebackFrom_, flushed_ - writebackFrom_);
        writebackFrom_ = flushed_;
    }
}

void ArchiveWriter::bytes(std::span<const uint8_t> data) {
    while (!data.empty()) {
        if (used_ == capacity_)
            flush();
        // Data longer than the free room is copied in pieces, with a flush between each two.
        size_t n = std::min(data.size(), capacity_ - used_);
        std::memcpy(buffer_.get() + used_, data.data(), n);
        used_ += n;
        data = data.subspan(n);
    }
}

void ArchiveWriter::zeros(size_t count) {
    static constexpr uint8_t kZeros[64] = {};
    while (count > 0) {
        size_t n = std::min(count, sizeof kZeros);
        bytes({kZeros, n});
        count -= n;
    }
}

void ArchiveWriter::string(std::string_view s) {
    if (s.size() > UINT32_MAX)
        throw WriteError{{messages::MessageId::StringTooLong, {}}};
    // A size of 65534 takes the last branch: 0xFF, 0xFFFF, then the size as a uint32.
    if (s.size() < 0xFF) {
        u8(static_cast<uint8_t>(s.size()));
    } else if (s.size() < 0xFFFE) {
        u8(0xFF);
        u16(static_cast<uint16_t>(s.size()));
    } else {
        u8(0xFF);
        u16(0xFFFF);
        u32(static_cast<uint32_t>(s.size()));
    }
    bytes(s);
}

void ArchiveWriter::count(uint32_t n) {
    if (n < 0xFFFF) {
        u16(static_cast<uint16_t>(n));
    } else {
        u16(0xFFFF);
        u32(n);
    }
}

void ArchiveWriter::overwriteCount(uint64_t at, uint32_t n) {
    uint8_t encoded[6];
    size_t size = 2;
    if (n < 0xFFFF) {
        const uint16_t shortCount = static_cast<uint16_t>(n);
        std::memcpy(encoded, &shortCount, 2);
    } else {
        const uint16_t escape = 0xFFFF;
        std::memcpy(encoded, &escape, 2);
        std::memcpy(encoded + 2, &n, 4);
        size = 6;
    }
    // The bytes already handed to the file are written there again; the
    // rest are still in the buffer.
    size_t inFile = 0;
    // The count may straddle the flushed boundary: with `at` one byte before flushed_ and a
    // two-byte count, one byte is rewritten in the file and one goes to the buffer's start. `at`
    // plus the count's size must not pass written().
    if (at < flushed_) {
        inFile = static_cast<size_t>(std::min<uint64_t>(size, flushed_ - at));
        if (!WriteAllAt(file_.fd(), {encoded, inFile}, at))
            throw WriteError{{messages::MessageId::WriteError, {messages::SystemError(errno)}}};
    }
    if (inFile < size)
        std::memcpy(buffer_.get() + (at + inFile - flushed_), encoded + inFile, size - inFile);
}

void WriterClassTable::writeTag(ArchiveWriter& out, std::string_view className) {
    constexpr uint32_t kShortReferenceLimit = 0x7FFF;
    for (size_t i = 0; i < introducedCount_; ++i) {
        // Callers pass the names of one table: the same pointer, mostly.
        const std::string_view name = introduced_[i].name;
        // Comparing pointers first skips the text comparison when the caller passes the very name
        // it introduced; the stored view must outlive the table.
        if (name.data() != className.data() && name != className)
            continue;
        uint32_t index = introduced_[i].index;
        // Index 0x7FFF and above cannot fit beside the reference bit, so 0x7FFF escapes to a
        // uint32 carrying that bit.
        if (index < kShortReferenceLimit) {
            out.u16(static_cast<uint16_t>(0x8000 | index));
        } else {
            out.u16(0x7FFF);
            out.u32(0x80000000u | index);
        }
        return;
    }
    // Each of the eight slots holds one class named so far.
    if (introducedCount_ == introduced_.size())
        throw std::logic_error("more classes than the format has");
    out.u16(0xFFFF);
    out.u16(schema_);
    out.u16(static_cast<uint16_t>(className.size()));
    out.bytes(className);
    introduced_[introducedCount_++] = {className, running_};
    ++running_;
}

} // namespace torvane::archive
