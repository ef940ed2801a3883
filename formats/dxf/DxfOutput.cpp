// SPDX-License-Identifier: MIT
#include "formats/dxf/DxfOutput.h"

#include "text/Encoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace torvane::dxf {
namespace {

// Reals are written with ten decimals at most: 10^10 units of the last one.
constexpr int kDecimals = 10;
constexpr uint64_t kDecimalScale = 10'000'000'000;
// Beyond this a fixed form would be long and no more exact.
constexpr double kLargestFixed = 1e15;
// A value this many binary places below a unit rounds to 0 whatever its bits.
constexpr int kNegligibleShift = 100;
constexpr std::string_view kLineEnd = "\r\n";
// A group code and a value of up to about 100 bytes are written in one piece.
constexpr size_t kPairRoom = 128;

// `value` (below kLargestFixed) in fixed notation with kDecimals decimals,
// rounded from its exact binary value to the nearest, ties to even, as
// printf's "%.10f" rounds, without trailing zeros or point; "0" for what
// rounds to zero. Written at `out`, which has room for 40 characters;
// returns the length. Integer arithmetic, so that every build (the browser
// module's included) writes the same digits, and fast: a large drawing's
// DXF is mostly numbers.
size_t FixedDecimals(double value, char* out) {
    using Wide = unsigned __int128;
    int exponent = 0;
    const double mantissa = std::frexp(std::abs(value), &exponent);
    const auto bits = static_cast<uint64_t>(std::ldexp(mantissa, 53));
    exponent -= 53; // |value| = bits * 2^exponent exactly
    Wide scaled = static_cast<Wide>(bits) * kDecimalScale;
    if (exponent >= 0) {
        scaled <<= exponent;
    } else if (-exponent >= kNegligibleShift) {
        scaled = 0;
    } else {
        const int shift = -exponent;
        Wide rounded = scaled >> shift;
        const Wide rest = scaled - (rounded << shift);
        const Wide half = Wide{1} << (shift - 1);
        if (rest > half || (rest == half && (rounded & 1) != 0))
            ++rounded;
        scaled = rounded;
    }
    char* at = out;
    if (scaled == 0) {
        *at = '0';
        return 1;
    }
    if (value < 0)
        *at++ = '-';
    at = std::to_chars(at, out + 40, static_cast<uint64_t>(scaled / kDecimalScale)).ptr;
    auto fraction = static_cast<uint64_t>(scaled % kDecimalScale);
    if (fraction != 0) {
        *at++ = '.';
        int digits = kDecimals;
        for (; fraction % 10 == 0; fraction /= 10)
            --digits;
        for (int i = digits - 1; i >= 0; --i, fraction /= 10)
            at[i] = static_cast<char>('0' + fraction % 10);
        at += digits;
    }
    return static_cast<size_t>(at - out);
}

} // namespace

void DxfOutput::pair(int code, std::string_view value) {
    // Both lines in one piece: the group code right-aligned in three
    // columns, as AutoCAD writes it, then the value.
    char buffer[kPairRoom];
    char* at = buffer;
    char digits[16];
    char* digitsEnd = std::to_chars(digits, digits + sizeof digits, code).ptr;
    const auto length = static_cast<size_t>(digitsEnd - digits);
    for (size_t pad = length; pad < 3; ++pad)
        *at++ = ' ';
    at = std::copy(digits, digitsEnd, at);
    at = std::copy(kLineEnd.begin(), kLineEnd.end(), at);
    if (value.size() + kLineEnd.size() <= static_cast<size_t>(buffer + kPairRoom - at)) {
        at = std::copy(value.begin(), value.end(), at);
        at = std::copy(kLineEnd.begin(), kLineEnd.end(), at);
        out_.bytes(std::string_view(buffer, static_cast<size_t>(at - buffer)));
        return;
    }
    out_.bytes(std::string_view(buffer, static_cast<size_t>(at - buffer)));
    out_.bytes(value);
    out_.bytes(kLineEnd);
}

void DxfOutput::text(int code, std::string_view value) {
    if (value.find(text::kKeptUnitMark) == std::string_view::npos)
        return pair(code, value);
    // The characters that CP932 lacks, kept by the reader, as "\U+XXXX".
    std::string named;
    named.reserve(value.size());
    for (size_t i = 0; i < value.size();) {
        const size_t kept = text::KeptCharacterLength(value.substr(i));
        if (kept == 0) {
            named += value[i++];
            continue;
        }
        for (size_t end = i + kept; i < end; i += text::kKeptUnitLength)
            named.append("\\U+").append(value.substr(i + 1, text::kKeptUnitLength - 1));
    }
    pair(code, named);
}

void DxfOutput::integer(int code, int64_t value) {
    char digits[32];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    pair(code, std::string_view(digits, static_cast<size_t>(end - digits)));
}

void DxfOutput::real(int code, double value) {
    if (!std::isfinite(value))
        value = 0;
    char digits[64];
    size_t length = 0;
    if (std::abs(value) < kLargestFixed)
        length = FixedDecimals(value, digits);
    else
        length = static_cast<size_t>(std::snprintf(digits, sizeof digits, "%.17E", value));
    pair(code, std::string_view(digits, length));
}

void DxfOutput::handle(int code, Handle value) {
    char digits[32];
    char* end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
    for (char* c = digits; c < end; ++c)
        if (*c >= 'a' && *c <= 'f')
            *c = static_cast<char>(*c - 'a' + 'A');
    pair(code, std::string_view(digits, static_cast<size_t>(end - digits)));
}

void DxfOutput::point(int code, double x, double y, double z) {
    real(code, x);
    real(code + 10, y);
    real(code + 20, z);
}

} // namespace torvane::dxf
