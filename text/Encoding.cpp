// SPDX-License-Identifier: MIT
#include "text/Encoding.h"

#include "text/Cp932Table.h"

namespace torvane::text {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD"; // U+FFFD

// Writes the CP932 form of a BMP code point at `put`; returns its length in
// bytes, 0 when it has none.
size_t PutCp932(uint16_t codePoint, char* put) {
    if (codePoint < 0x80) {
        *put = static_cast<char>(codePoint);
        return 1;
    }
    uint16_t cp932 = kCp932FromBmp[codePoint];
    if (cp932 > 0xFF) {
        put[0] = static_cast<char>(cp932 >> 8);
        put[1] = static_cast<char>(cp932 & 0xFF);
        return 2;
    }
    if (cp932 != 0) {
        *put = static_cast<char>(cp932);
        return 1;
    }
    return 0;
}

// One character at the front of CP932 text, or the bytes to replace: a lead
// byte takes the next byte with it only when that is a CP932 trail byte, so
// that an ASCII byte after a stray lead byte (a space, a digit, a control)
// survives.
struct Cp932Character {
    uint16_t codePoint; // 0 for an invalid or unassigned sequence (and for U+0000)
    bool valid;
    size_t length;
};

Cp932Character DecodeCp932(std::string_view rest) {
    const auto b = static_cast<uint8_t>(rest[0]);
    if (b < 0x80)
        return {b, true, 1};
    if (!IsCp932LeadByte(b)) {
        uint16_t codePoint = kBmpFromCp932Byte[b];
        return {codePoint, codePoint != 0, 1};
    }
    if (rest.size() < 2)
        return {0, false, 1};
    const auto t = static_cast<uint8_t>(rest[1]);
    if (uint16_t codePoint = kBmpFromCp932Pair[Cp932LeadIndex(b)][t]; codePoint != 0)
        return {codePoint, true, 2};
    bool trail = (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC);
    return {0, false, trail ? size_t{2} : size_t{1}};
}

void AppendUtf8(uint16_t codePoint, std::string& out) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | codePoint >> 6);
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | codePoint >> 12);
        out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

enum class OnInvalid { Fail, Replace };

std::optional<std::string> Cp932ToUtf8(std::string_view cp932, OnInvalid onInvalid) {
    std::string out;
    out.reserve(cp932.size() + cp932.size() / 2);
    while (!cp932.empty()) {
        Cp932Character c = DecodeCp932(cp932);
        if (c.valid)
            AppendUtf8(c.codePoint, out);
        else if (onInvalid == OnInvalid::Fail)
            return std::nullopt;
        else
            out += kReplacementUtf8;
        cp932.remove_prefix(c.length);
    }
    return out;
}

// The code point of one well-formed UTF-8 sequence at the front of `rest`
// (no overlong forms, no surrogates, nothing above U+10FFFF) and its length;
// length 0 when the sequence is not well formed.
struct Utf8Character {
    char32_t codePoint;
    size_t length;
};

Utf8Character DecodeUtf8(std::string_view rest) {
    const auto b = static_cast<uint8_t>(rest[0]);
    if (b < 0x80)
        return {b, 1};
    size_t length;
    char32_t codePoint;
    char32_t least;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2, codePoint = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, codePoint = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, codePoint = b & 0x07, least = 0x10000;
    } else {
        return {0, 0};
    }
    if (rest.size() < length)
        return {0, 0};
    for (size_t i = 1; i < length; ++i) {
        const auto c = static_cast<uint8_t>(rest[i]);
        if ((c & 0xC0) != 0x80)
            return {0, 0};
        codePoint = codePoint << 6 | (c & 0x3F);
    }
    bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < least || surrogate || codePoint > 0x10FFFF)
        return {0, 0};
    return {codePoint, length};
}

// What becomes of a character without a CP932 form.
enum class Missing { Replace, Keep };

bool IsHighSurrogate(uint16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}

bool IsLowSurrogate(uint16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

char* PutKeptUnit(uint16_t u, char* put) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    put[0] = kKeptUnitMark;
    for (int i = 0; i < 4; ++i)
        put[1 + i] = kHex[(u >> (12 - 4 * i)) & 0xF];
    return put + kKeptUnitLength;
}

// Converts UTF-16LE units to CP932 at `out`, which advances only when
// `kAdvance`; otherwise `out` is room for one character. Returns the end.
template <bool kAdvance, Missing kMissing>
char* ConvertUtf16(std::span<const uint8_t> utf16le, char* out, uint64_t& replaced) {
    auto unit = [&](size_t i) { return static_cast<uint16_t>(utf16le[i] | utf16le[i + 1] << 8); };
    char* put = out;
    auto advance = [&](size_t length) {
        if constexpr (kAdvance)
            put += length;
    };
    auto replace = [&] {
        *put = '?';
        advance(1);
        ++replaced;
    };
    size_t i = 0;
    for (; i + 1 < utf16le.size(); i += 2) {
        uint16_t u = unit(i);
        if (size_t length = PutCp932(u, put); length != 0) {
            advance(length);
        } else if constexpr (kMissing == Missing::Keep) {
            put = PutKeptUnit(u, put);
        } else {
            // No CP932 form. A surrogate pair is one character (beyond the
            // BMP, where CP932 has none): one replacement for both units.
            bool pair = IsHighSurrogate(u) && i + 3 < utf16le.size() && IsLowSurrogate(unit(i + 2));
            if (pair)
                i += 2;
            replace();
        }
    }
    if (i < utf16le.size())
        replace();
    return put;
}

bool IsUpperHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The code unit of the kept unit at the front of `text`, if it starts with one.
std::optional<uint16_t> KeptUnitAt(std::string_view text) {
    if (text.size() < kKeptUnitLength || text[0] != kKeptUnitMark)
        return std::nullopt;
    uint16_t u = 0;
    for (size_t i = 1; i < kKeptUnitLength; ++i) {
        if (!IsUpperHexDigit(text[i]))
            return std::nullopt;
        u = static_cast<uint16_t>(u << 4 | (text[i] <= '9' ? text[i] - '0' : text[i] - 'A' + 10));
    }
    return u;
}

} // namespace

std::string Utf16ToCp932(std::span<const uint8_t> utf16le, uint64_t& replaced) {
    std::string out(utf16le.size(), '\0'); // two bytes at most for each unit
    char* end = ConvertUtf16<true, Missing::Replace>(utf16le, out.data(), replaced);
    out.resize(static_cast<size_t>(end - out.data()));
    // The document keeps the string: no more room than its bytes.
    if (out.capacity() > out.size() + 16)
        out.shrink_to_fit();
    return out;
}

std::string Utf16ToCp932Keeping(std::span<const uint8_t> utf16le, uint64_t& replaced) {
    // Five bytes at most for each unit.
    std::string out(utf16le.size() / 2 * kKeptUnitLength + 1, '\0');
    char* end = ConvertUtf16<true, Missing::Keep>(utf16le, out.data(), replaced);
    out.resize(static_cast<size_t>(end - out.data()));
    if (out.capacity() > out.size() + 16)
        out.shrink_to_fit();
    return out;
}

uint64_t CountUtf16WithoutCp932(std::span<const uint8_t> utf16le) {
    uint64_t replaced = 0;
    char character[2];
    ConvertUtf16<false, Missing::Replace>(utf16le, character, replaced);
    return replaced;
}

size_t KeptCharacterLength(std::string_view text) {
    const std::optional<uint16_t> first = KeptUnitAt(text);
    if (!first)
        return 0;
    if (IsHighSurrogate(*first)) {
        const std::optional<uint16_t> second = KeptUnitAt(text.substr(kKeptUnitLength));
        if (second && IsLowSurrogate(*second))
            return 2 * kKeptUnitLength;
    }
    return kKeptUnitLength;
}

std::string Cp932ToUtf8Lossy(std::string_view cp932) {
    return *Cp932ToUtf8(cp932, OnInvalid::Replace);
}

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) {
    return Cp932ToUtf8(cp932, OnInvalid::Fail);
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    char bytes[2];
    while (!utf8.empty()) {
        Utf8Character c = DecodeUtf8(utf8);
        if (c.length == 0 || c.codePoint > 0xFFFF)
            return std::nullopt;
        size_t length = PutCp932(static_cast<uint16_t>(c.codePoint), bytes);
        if (length == 0)
            return std::nullopt;
        out.append(bytes, length);
        utf8.remove_prefix(c.length);
    }
    return out;
}

} // namespace torvane::text
