// SPDX-License-Identifier: MIT
#include "formats/archive/ArchiveReader.h"

#include "files/RegularFile.h"
#include "files/UninitializedBuffer.h"

#include <algorithm>
#include <cerrno>

namespace torvane::archive {
namespace {

// The buffer holds a file of up to 64 KiB whole, others in pieces of 64 KiB
// or, from 2 MiB, of 256 KiB: each fresh page of a buffer is a page fault,
// which costs a small file more than a few more reads, while a large one
// reads faster in larger pieces. Never less than 4 KiB, so that any record
// of fixed size fits.
constexpr size_t kSmallPieces = 64 * 1024;
constexpr size_t kLargePieces = 256 * 1024;
constexpr uint64_t kLargeFile = 2 * 1024 * 1024;
constexpr size_t kSmallestBuffer = 4 * 1024;
constexpr uint16_t kUnicodeMarker = 0xFFFE;

using messages::MessageId;

} // namespace

Result<ArchiveReader> ArchiveReader::Open(const std::filesystem::path& path,
                                          const OpenedFile* opened) {
    if (opened)
        return ArchiveReader(*opened);
    Result<OpenedFile> own = OpenRegularFile(path);
    if (!own)
        return own.failure();
    return ArchiveReader(std::move(own->descriptor), own->size);
}

ArchiveReader::ArchiveReader(FileDescriptor owned, uint64_t size) : owned_(std::move(owned)) {
    startReading(owned_.get(), size);
}

ArchiveReader::ArchiveReader(const OpenedFile& opened) {
    startReading(opened.descriptor.get(), opened.size);
}

void ArchiveReader::startReading(int fd, uint64_t size) {
    fd_ = fd;
    fileSize_ = size;
    // One byte beyond the file lets the read that meets its end see it at once.
    const size_t pieces = fileSize_ >= kLargeFile ? kLargePieces : kSmallPieces;
    bufferSize_ = static_cast<size_t>(std::clamp<uint64_t>(fileSize_ + 1, kSmallestBuffer, pieces));
    buffer_ = MakeUninitializedBuffer(bufferSize_);
    pos_ = end_ = buffer_.get();
}

void ArchiveReader::fail(uint64_t at, messages::Message reason) const {
    throw ArchiveError{at, std::move(reason)};
}

bool ArchiveReader::refill() {
    consumed_ += static_cast<uint64_t>(end_ - buffer_.get());
    pos_ = end_ = buffer_.get();
    return readMore() > 0;
}

size_t ArchiveReader::readMore() {
    const uint64_t at = consumed_ + static_cast<uint64_t>(end_ - buffer_.get());
    const ssize_t n =
        ReadSomeAt(fd_, {end_, static_cast<size_t>(buffer_.get() + bufferSize_ - end_)}, at);
    if (n < 0)
        fail(offset(), {MessageId::ReadError, {messages::SystemError(errno)}});
    end_ += n;
    return static_cast<size_t>(n);
}

const uint8_t* ArchiveReader::bufferedSlow(size_t count) {
    if (count > bufferSize_)
        return nullptr;
    // Move what is left to the front and read up to the buffer's end.
    size_t left = static_cast<size_t>(end_ - pos_);
    consumed_ += static_cast<uint64_t>(pos_ - buffer_.get());
    std::memmove(buffer_.get(), pos_, left);
    pos_ = buffer_.get();
    end_ = pos_ + left;
    while (static_cast<size_t>(end_ - pos_) < count) {
        if (readMore() == 0)
            return nullptr;
    }
    return pos_;
}

bool ArchiveReader::atEnd() {
    return pos_ == end_ && !refill();
}

void ArchiveReader::slowRead(uint8_t* out, size_t count) {
    uint64_t start = offset();
    while (count > 0) {
        if (pos_ == end_ && !refill())
            fail(start, {MessageId::UnexpectedEnd, {}});
        size_t n = std::min(count, static_cast<size_t>(end_ - pos_));
        std::memcpy(out, pos_, n);
        pos_ += n;
        out += n;
        count -= n;
    }
}

void ArchiveReader::bytes(std::span<uint8_t> out) {
    if (static_cast<size_t>(end_ - pos_) >= out.size()) {
        std::memcpy(out.data(), pos_, out.size());
        pos_ += out.size();
    } else {
        slowRead(out.data(), out.size());
    }
}

void ArchiveReader::skip(uint64_t count) {
    uint64_t start = offset();
    // Bytes beyond the buffer that the file holds are passed over without
    // reading them: the next read begins after them.
    const uint64_t buffered = static_cast<uint64_t>(end_ - pos_);
    if (count > buffered && count <= remaining()) {
        consumed_ = start + count;
        pos_ = end_ = buffer_.get();
        return;
    }
    while (count > 0) {
        if (pos_ == end_ && !refill())
            fail(start, {MessageId::UnexpectedEnd, {}});
        size_t n = static_cast<size_t>(std::min<uint64_t>(count, end_ - pos_));
        pos_ += n;
        count -= n;
    }
}

// Length prefix: one byte below 0xFF; else 0xFF and a uint16 below 0xFFFF;
// else 0xFF 0xFFFF and a uint32. A uint16 of 0xFFFE after the first 0xFF marks
// a Unicode string, whose length follows in the same form.
uint64_t ArchiveReader::stringLength(uint64_t start, bool& unicode) {
    unicode = false;
    for (;;) {
        uint8_t shortLength = u8();
        if (shortLength < 0xFF)
            return shortLength;
        uint16_t wordLength = u16();
        if (wordLength == kUnicodeMarker) {
            if (unicode)
                fail(start, {MessageId::RepeatedUnicodeMarker, {}});
            unicode = true;
            continue;
        }
        if (wordLength < 0xFFFF)
            return wordLength;
        return u32();
    }
}

uint64_t ArchiveReader::stringBytes(bool& unicode) {
    uint64_t start = offset();
    uint64_t length = stringLength(start, unicode);
    uint64_t byteCount = unicode ? length * 2 : length;
    if (byteCount > remaining())
        fail(start, {MessageId::StringPastEnd, {std::to_string(byteCount)}});
    if (unicode)
        ++unicodeStrings_;
    return byteCount;
}

template <class Convert> auto ArchiveReader::unicodeUnits(uint64_t byteCount, Convert convert) {
    if (static_cast<uint64_t>(end_ - pos_) >= byteCount) {
        std::span<const uint8_t> units(pos_, static_cast<size_t>(byteCount));
        pos_ += byteCount;
        return convert(units);
    }
    std::vector<uint8_t> units(static_cast<size_t>(byteCount));
    bytes(units);
    return convert(std::span<const uint8_t>(units));
}

std::string ArchiveReader::string() {
    bool unicode = false;
    const uint64_t byteCount = stringBytes(unicode);
    if (!unicode) {
        std::string s(static_cast<size_t>(byteCount), '\0');
        bytes({reinterpret_cast<uint8_t*>(s.data()), s.size()});
        return s;
    }
    return unicodeUnits(byteCount, [this](std::span<const uint8_t> units) {
        return keepCharacters_ ? text::Utf16ToCp932Keeping(units, replaced_)
                               : text::Utf16ToCp932(units, replaced_);
    });
}

void ArchiveReader::skipString() {
    bool unicode = false;
    const uint64_t byteCount = stringBytes(unicode);
    if (!unicode)
        return skip(byteCount);
    replaced_ += unicodeUnits(byteCount, [this](std::span<const uint8_t> units) {
        return keepCharacters_ ? units.size() % 2 : text::CountUtf16WithoutCp932(units);
    });
}

uint32_t ArchiveReader::count() {
    uint16_t shortCount = u16();
    if (shortCount != 0xFFFF)
        return shortCount;
    return u32();
}

Tag ArchiveReader::tag(size_t maxClassName) {
    uint64_t start = offset();
    return tagAfter(start, u16(), maxClassName);
}

Tag ArchiveReader::tagAfter(uint64_t start, uint16_t word, size_t maxClassName) {
    constexpr uint16_t kNewClassTag = 0xFFFF;
    constexpr uint16_t kLongReferenceTag = 0x7FFF;
    constexpr uint16_t kClassReferenceBit = 0x8000;

    Tag tag;
    if (word == kNewClassTag) {
        u16(); // schema number, not used
        uint16_t nameLength = u16();
        if (nameLength > maxClassName)
            fail(start, {MessageId::ClassNameTooLong, {std::to_string(nameLength)}});
        tag.isNewClass = true;
        tag.className.resize(nameLength);
        bytes({reinterpret_cast<uint8_t*>(tag.className.data()), nameLength});
    } else if (word == kLongReferenceTag) {
        tag.classIndex = u32() & 0x7FFFFFFFu;
    } else if (word & kClassReferenceBit) {
        tag.classIndex = word & 0x7FFFu;
    } else {
        // A reference to an earlier object, which these files never hold:
        // index 0 names no class.
        tag.classIndex = 0;
    }
    return tag;
}

} // namespace torvane::archive
