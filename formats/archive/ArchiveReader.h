// SPDX-License-Identifier: MIT
// Buffered, forward-only reader of the object archive that JWW drawings and
// JWS figures are made of: little-endian numbers, archive strings, counts and
// class tags.
//
// A short read throws ArchiveError; the format readers catch it at their entry
// point and turn it into a `false` result with the offset and reason.
#pragma once

#include "files/FileDescriptor.h"
#include "files/RegularFile.h"
#include "messages/Result.h"
#include "text/Encoding.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace torvane::archive {

struct ArchiveError {
    uint64_t offset; // where the field that could not be read begins
    messages::Message reason;
};

// A class tag as read: either a class named for the first time or a reference
// to an index of the running class numbering.
struct Tag {
    bool isNewClass = false;
    std::string className;   // new class only
    uint32_t classIndex = 0; // reference only
};

// Fields of bytes that are known to be there, read without checks: see
// ArchiveReader::buffered.
class FieldCursor {
public:
    explicit FieldCursor(const uint8_t* at) : at_(at) {}

    uint8_t u8() { return number<uint8_t>(); }
    uint16_t u16() { return number<uint16_t>(); }
    int32_t i32() { return number<int32_t>(); }
    uint32_t u32() { return number<uint32_t>(); }
    double f64() { return number<double>(); }
    const uint8_t* position() const { return at_; }

private:
    template <class T> T number() {
        T value;
        std::memcpy(&value, at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }

    const uint8_t* at_;
};

class ArchiveReader {
public:
    // Reads the regular file `path`, or says why it cannot be opened; reads
    // through `opened` instead when given (`path` already open).
    static Result<ArchiveReader> Open(const std::filesystem::path& path,
                                      const OpenedFile* opened = nullptr);
    // Reads through the descriptor of `opened`, which stays open after the
    // reader ends: the reads name their offsets and never move it, so that
    // every read of one file can go through one open.
    explicit ArchiveReader(const OpenedFile& opened);

    uint64_t offset() const { return consumed_ + (pos_ - buffer_.get()); }
    uint64_t fileSize() const { return fileSize_; }
    uint64_t remaining() const { return fileSize_ > offset() ? fileSize_ - offset() : 0; }
    bool atEnd();

    uint8_t u8() { return number<uint8_t>(); }
    uint16_t u16() { return number<uint16_t>(); }
    int16_t i16() { return number<int16_t>(); }
    int32_t i32() { return number<int32_t>(); }
    uint32_t u32() { return number<uint32_t>(); }
    double f64() { return number<double>(); }

    void bytes(std::span<uint8_t> out);
    void skip(uint64_t count);

    // The next `count` bytes in one piece, refilling the buffer as needed;
    // nullptr when the file ends before them. For records of a known
    // largest size, read through a FieldCursor and passed with advanceTo.
    const uint8_t* buffered(size_t count) {
        if (end_ - pos_ >= static_cast<ptrdiff_t>(count))
            return pos_;
        return bufferedSlow(count);
    }
    void advanceTo(const uint8_t* to) { pos_ = const_cast<uint8_t*>(to); }

    // Archive string as CP932 bytes. The Unicode form is converted; characters
    // with no CP932 form become '?' and are counted in replacedCharacters(),
    // or, while keepingCharacters(true), are kept as text::Utf16ToCp932Keeping
    // keeps them (and are not counted).
    std::string string();
    void keepingCharacters(bool keep) { keepCharacters_ = keep; }
    // Passes over an archive string, counting what string() would count.
    void skipString();
    // Element count: uint16, or 0xFFFF followed by a uint32.
    uint32_t count();
    // Class tag; a new-class name longer than `maxClassName` is an error.
    Tag tag(size_t maxClassName);
    // The rest of a tag whose first word, read at `start`, was `word`.
    Tag tagAfter(uint64_t start, uint16_t word, size_t maxClassName);

    uint64_t replacedCharacters() const { return replaced_; }
    uint64_t unicodeStrings() const { return unicodeStrings_; }

    [[noreturn]] void fail(uint64_t at, messages::Message reason) const;

private:
    template <class T> T number() {
        T value;
        if (end_ - pos_ >= static_cast<ptrdiff_t>(sizeof(T))) {
            std::memcpy(&value, pos_, sizeof(T));
            pos_ += sizeof(T);
        } else {
            slowRead(reinterpret_cast<uint8_t*>(&value), sizeof(T));
        }
        return value;
    }
    void slowRead(uint8_t* out, size_t count);
    bool refill();
    size_t readMore(); // appends file bytes after end_; 0 at the end of the file
    const uint8_t* bufferedSlow(size_t count);
    uint64_t stringLength(uint64_t start, bool& unicode);
    // Reads a string's length and checks that its bytes are there.
    uint64_t stringBytes(bool& unicode);
    // Passes the next `byteCount` bytes of UTF-16 units to `convert`.
    template <class Convert> auto unicodeUnits(uint64_t byteCount, Convert convert);

    ArchiveReader(FileDescriptor owned, uint64_t size);
    void startReading(int fd, uint64_t size);

    FileDescriptor owned_; // when the reader opened the file itself
    int fd_ = -1;
    uint64_t fileSize_ = 0;
    size_t bufferSize_ = 0;
    std::unique_ptr<uint8_t[]> buffer_;
    uint8_t* pos_ = nullptr;
    uint8_t* end_ = nullptr;
    uint64_t consumed_ = 0; // bytes of the file before buffer_
    uint64_t replaced_ = 0;
    uint64_t unicodeStrings_ = 0;
    bool keepCharacters_ = false;
};

} // namespace torvane::archive
