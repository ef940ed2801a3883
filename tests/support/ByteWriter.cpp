// SPDX-License-Identifier: MIT
#include "support/ByteWriter.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace torvane::testing {
namespace {

// After an FF lead byte, the next word chooses the form: kUnicodeMarker starts a UTF-16 string,
// and kWordEscape announces a 32-bit length.
constexpr uint16_t kUnicodeMarker = 0xFFFE;
constexpr uint16_t kWordEscape = 0xFFFF;
constexpr uint16_t kNewClassTag = 0xFFFF;
// A class reference of index 0x7FFF or more is written as this word followed by the index with
// kLongReferenceBit set.
constexpr uint16_t kLongReferenceTag = 0x7FFF;
constexpr uint32_t kLongReferenceBit = 0x80000000u;

} // namespace

void ByteWriter::f64(double value) {
    little(std::bit_cast<uint64_t>(value), 8);
}

void ByteWriter::raw(std::string_view data) {
    bytes_.insert(bytes_.end(), data.begin(), data.end());
}

// With Shortest, n below 0xFF takes one byte. Otherwise it takes FF and a word while n < 0xFFFE,
// and FF, FFFF and 32 bits from there on. For example, 300 is written as FF and the word 300,
// while 0xFFFE is written as FF, FFFF and the 32-bit 0xFFFE.
void ByteWriter::length(uint64_t n, LengthForm form) {
    if (form == LengthForm::Shortest) {
        if (n < 0xFF) {
            u8(static_cast<uint8_t>(n));
            return;
        }
        // FF FE FF would read as a Unicode marker and FF FF FF as the escape.
        form = n < kUnicodeMarker ? LengthForm::Word : LengthForm::Escape32;
    }
    u8(0xFF);
    if (form == LengthForm::Word) {
        u16(static_cast<uint16_t>(n));
        return;
    }
    u16(kWordEscape);
    u32(static_cast<uint32_t>(n));
}

void ByteWriter::ansiString(std::string_view bytes, LengthForm form) {
    length(bytes.size(), form);
    raw(bytes);
}

// Unlike ansiString, the FF marker pair comes first. The length that follows counts UTF-16 units,
// not bytes, and each unit is then written as a word.
void ByteWriter::unicodeString(std::u16string_view units, LengthForm form) {
    u8(0xFF);
    u16(kUnicodeMarker);
    length(units.size(), form);
    for (char16_t unit : units)
        u16(static_cast<uint16_t>(unit));
}

void ByteWriter::count(uint32_t n) {
    // 0xFFFF itself is the escape, so it already takes the long form: FFFF followed by 32 bits.
    if (n < 0xFFFF) {
        u16(static_cast<uint16_t>(n));
        return;
    }
    u16(0xFFFF);
    u32(n);
}

void ByteWriter::newClassTag(std::string_view className, uint16_t schema) {
    u16(kNewClassTag);
    u16(schema);
    u16(static_cast<uint16_t>(className.size()));
    raw(className);
}

void ByteWriter::classReference(uint32_t index) {
    // A small index sets the top bit of a single word, so index 5 is written as 0x8005. 0x7FFF and
    // above need the long form, because 0x7FFF | 0x8000 would be the word 0xFFFF, which is
    // kNewClassTag.
    if (index < kLongReferenceTag) {
        u16(static_cast<uint16_t>(0x8000 | index));
        return;
    }
    longClassReference(index);
}

void ByteWriter::longClassReference(uint32_t index) {
    u16(kLongReferenceTag);
    u32(index | kLongReferenceBit);
}

void ByteWriter::patchU32(size_t offset, uint32_t value) {
    // Throws instead of growing the buffer. The value is stored least significant byte first at
    // offset.
    if (offset + 4 > bytes_.size())
        throw std::out_of_range("patch beyond the written bytes");
    for (int i = 0; i < 4; ++i)
        bytes_[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    size_t i = 0;
    auto continuation = [&](size_t at) {
        return at < utf8.size() && (static_cast<uint8_t>(utf8[at]) & 0xC0) == 0x80;
    };
    while (i < utf8.size()) {
        auto lead = static_cast<uint8_t>(utf8[i]);
        // A lead byte from 80 to BF has no length, so it is invalid (-1). Such a byte, or a
        // missing continuation byte, yields U+FFFD and advances only one byte, so the next byte is
        // read again as a lead.
        int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        bool valid = extra >= 0;
        for (int k = 1; valid && k <= extra; ++k)
            valid = continuation(i + k);
        if (!valid) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // 0x3F >> extra keeps the payload bits of the lead: 0x1F for two bytes, 0x0F for three and
        // 0x07 for four.
        uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            code = (code << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
        i += static_cast<size_t>(extra) + 1;
        // Code points above the BMP become a surrogate pair. For example, U+1F600 less 0x10000 is
        // 0xF600, which gives D83D and DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

std::vector<uint8_t> ToBytes(std::string_view text) {
    return {text.begin(), text.end()};
}

} // namespace torvane::testing
