// SPDX-License-Identifier: MIT
#include "text/Numbers.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace torvane::text {
namespace {

std::string_view SkipLeadingSpaces(std::string_view text) {
    size_t start = text.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// Consumes an optional "+" or "-" and says whether it was "-".
bool TakeSign(std::string_view& text) {
    if (text.empty() || (text.front() != '+' && text.front() != '-'))
        return false;
    bool negative = text.front() == '-';
    text.remove_prefix(1);
    return negative;
}

// Unsigned digits in `base` filling the whole text; nothing on any leftover byte,
// a missing digit (a second sign included) or a value beyond 32 bits.
bool ParseWholeUnsigned(std::string_view digits, int base, uint32_t& value) {
    const char* end = digits.data() + digits.size();
    auto [stop, error] = std::from_chars(digits.data(), end, value, base);
    return error == std::errc() && stop == end;
}

std::optional<int32_t> ParseHex(std::string_view digits, bool negative) {
    uint32_t magnitude = 0;
    if (!ParseWholeUnsigned(digits, 16, magnitude))
        return std::nullopt;
    // Hex literals name a 32-bit pattern: 0xFFFFFFFF is -1, and a sign negates
    // that pattern with wrap-around, as the original number parsing did.
    return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

std::optional<int32_t> ParseDecimal(std::string_view digits, bool negative) {
    uint32_t magnitude = 0;
    if (!ParseWholeUnsigned(digits, 10, magnitude))
        return std::nullopt;
    constexpr uint32_t kMaxPositive = std::numeric_limits<int32_t>::max();
    if (magnitude > kMaxPositive + (negative ? 1u : 0u))
        return std::nullopt;
    return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

int32_t SafeStrToInt(std::string_view text) {
    return StrToInt(text).value_or(0);
}

std::optional<int32_t> StrToInt(std::string_view text) {
    std::string_view rest = SkipLeadingSpaces(text);
    bool negative = TakeSign(rest);
    if (rest.starts_with('$'))
        return ParseHex(rest.substr(1), negative);
    if (rest.starts_with("0x") || rest.starts_with("0X"))
        return ParseHex(rest.substr(2), negative);
    return ParseDecimal(rest, negative);
}

bool IsIntegerText(std::string_view text) {
    std::string_view rest = SkipLeadingSpaces(text);
    TakeSign(rest);
    const bool hex = rest.starts_with('$') || rest.starts_with("0x") || rest.starts_with("0X");
    rest.remove_prefix(hex ? (rest.front() == '$' ? 1 : 2) : 0);
    const std::string_view digits = hex ? "0123456789abcdefABCDEF" : "0123456789";
    return !rest.empty() && rest.find_first_not_of(digits) == std::string_view::npos;
}

float SafeStrToFloat(std::string_view text) {
    std::string_view rest = SkipLeadingSpaces(text);
    bool negative = TakeSign(rest);
    // from_chars would also take "inf", "nan" and a second "-"; only a digit or
    // the decimal point may start the number.
    if (rest.empty() || !(IsAsciiDigit(rest.front()) || rest.front() == '.'))
        return 0.0f;
    float value = 0.0f;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const char* end = rest.data() + rest.size();
    // chars_format::general reads no hex floats: "0x1p3" stops after the "0".
    auto [stop, error] = std::from_chars(rest.data(), end, value, std::chars_format::general);
    if (error != std::errc() || stop != end)
        return 0.0f;
#else
    // The browser build's C++ library reads no floating-point numbers with
    // from_chars; strtof reads the same ones here (the locale is "C"), once
    // hex floats, which general from_chars stops at, are refused.
    if (rest.find_first_of("xX") != std::string_view::npos)
        return 0.0f;
    const std::string copy(rest);
    char* stop = nullptr;
    errno = 0;
    value = std::strtof(copy.c_str(), &stop);
    if (errno == ERANGE || stop != copy.c_str() + copy.size())
        return 0.0f;
#endif
    return negative ? -value : value;
}

} // namespace torvane::text
