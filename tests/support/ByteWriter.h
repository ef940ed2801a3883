// SPDX-License-Identifier: MIT
// Appends the building blocks of the JWW/JWS object archive to a byte vector:
// little-endian numbers, archive strings in every length form, counts and class
// tags. Tests use it to lay out files (damaged ones included) byte by byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::testing {

// How the length of an archive string is written.
enum class LengthForm {
    Shortest, // one byte below 0xFF; FF + uint16 below 0xFFFE; else the 32-bit escape
    Word,     // FF + uint16, whatever the length (lengths of 0xFFFE on are unreadable)
    Escape32, // FF FFFF + uint32
};

class ByteWriter {
public:
    void u8(uint8_t value) { bytes_.push_back(value); }
    void u16(uint16_t value) { little(value, 2); }
    void i16(int16_t value) { little(static_cast<uint16_t>(value), 2); }
    void u32(uint32_t value) { little(value, 4); }
    void i32(int32_t value) { little(static_cast<uint32_t>(value), 4); }
    void f64(double value);
    void raw(std::span<const uint8_t> data) {
        bytes_.insert(bytes_.end(), data.begin(), data.end());
    }
    void raw(std::string_view data);
    void zeros(size_t count) { bytes_.resize(bytes_.size() + count, 0); }

    // A string length in the given form (no Unicode marker).
    void length(uint64_t n, LengthForm form = LengthForm::Shortest);
    // ANSI (CP932) archive string: length, then the bytes.
    void ansiString(std::string_view bytes, LengthForm form = LengthForm::Shortest);
    // Unicode archive string: FF, uint16 FFFE, the length in code units, then
    // the UTF-16LE units.
    void unicodeString(std::u16string_view units, LengthForm form = LengthForm::Shortest);

    // Element count: uint16 below 0xFFFF, else FFFF + uint32.
    void count(uint32_t n);
    // FFFF, schema, name length (uint16), name.
    void newClassTag(std::string_view className, uint16_t schema);
    // 0x8000 + index below 0x7FFF, else the long form.
    void classReference(uint32_t index);
    // 7FFF + uint32 with bit 31 set, for any index.
    void longClassReference(uint32_t index);

    size_t size() const { return bytes_.size(); }
    void reserve(size_t capacity) { bytes_.reserve(capacity); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> take() { return std::move(bytes_); }

    // Overwrites 4 bytes at `offset` (for counts patched after the fact).
    void patchU32(size_t offset, uint32_t value);

private:
    void little(uint64_t value, int width) {
        uint8_t buffer[8];
        for (int i = 0; i < width; ++i)
            buffer[i] = static_cast<uint8_t>(value >> (8 * i));
        bytes_.insert(bytes_.end(), buffer, buffer + width);
    }

    std::vector<uint8_t> bytes_;
};

// UTF-8 text to UTF-16 code units (surrogate pairs above U+FFFF). Invalid
// UTF-8 bytes become U+FFFD. Written here rather than taken from the code
// under test so that the tests check the reader against an independent encoder.
std::u16string Utf8ToUtf16(std::string_view utf8);

// Convenience for tests: bytes of a string literal.
std::vector<uint8_t> ToBytes(std::string_view text);

} // namespace torvane::testing
