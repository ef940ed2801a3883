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
// A group code's line and a value of up to kValueRoom bytes with its line
// end are written in place, in one piece of the writer's buffer.
constexpr size_t kValueRoom = 96;
constexpr size_t kCodeRoom = 16; // any int, with its line end
constexpr size_t kPairRoom = kCodeRoom + kValueRoom + 2;

// `value` (below kLargestFixed) in fixed notation with kDecimals decimals,
// rounded from its exact binary value to the nearest, ties to even, as
// printf's "%.10f" rounds, without trailing zeros or point; "0" for what
// rounds to zero. Written at `out`, which has room for 40 characters;
// returns the length. Integer arithmetic, so that every build (the browser
// module's included) writes the same digits, and fast: a large drawing's
// DXF is mostly numbers.
size_t FixedDecimals(double value, char* out) {
    // Whole numbers, 0 among them (every point's z), are their digits alone.
    if (value == std::trunc(value))
        return static_cast<size_t>(
            std::to_chars(out, out + 40, static_cast<int64_t>(value)).ptr - out);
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

char* DxfOutput::codeLine(int code) {
    // The group code right-aligned in three columns, as AutoCAD writes it,
    // straight into the writer's buffer with room for its value after it.
    char* at = reinterpret_cast<char*>(out_.room(kPairRoom));
    if (code >= 0 && code < 1000) { // nearly every code: digit by digit
        at[0] = code >= 100 ? static_cast<char>('0' + code / 100) : ' ';
        at[1] = code >= 10 ? static_cast<char>('0' + code / 10 % 10) : ' ';
        at[2] = static_cast<char>('0' + code % 10);
        at += 3;
    } else {
        at = std::to_chars(at, at + kCodeRoom, code).ptr;
    }
    *at++ = '\r';
    *at++ = '\n';
    return at;
}

void DxfOutput::endValue(char* at) {
    *at++ = '\r';
    *at++ = '\n';
    out_.advanceTo(reinterpret_cast<const uint8_t*>(at));
}

void DxfOutput::pair(int code, std::string_view value) {
    char* at = codeLine(code);
    if (value.size() <= kValueRoom) {
        endValue(std::copy(value.begin(), value.end(), at));
        return;
    }
    out_.advanceTo(reinterpret_cast<const uint8_t*>(at));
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
    char* at = codeLine(code);
    endValue(std::to_chars(at, at + kValueRoom, value).ptr);
}

void DxfOutput::real(int code, double value) {
    if (!std::isfinite(value))
        value = 0;
    char* at = codeLine(code);
    if (std::abs(value) < kLargestFixed)
        at += FixedDecimals(value, at);
    else
        at += std::snprintf(at, kValueRoom, "%.17E", value);
    endValue(at);
}

void DxfOutput::handle(int code, Handle value) {
    char* at = codeLine(code);
    char* end = std::to_chars(at, at + kValueRoom, value, 16).ptr;
    for (; at < end; ++at)
        if (*at >= 'a' && *at <= 'f')
            *at = static_cast<char>(*at - 'a' + 'A');
    endValue(end);
}

void DxfOutput::point(int code, double x, double y, double z) {
    real(code, x);
    real(code + 10, y);
    real(code + 20, z);
}

} // namespace torvane::dxf
