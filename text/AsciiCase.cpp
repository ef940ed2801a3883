// SPDX-License-Identifier: MIT
#include "text/AsciiCase.h"

#include <algorithm>

namespace torvane::text {

// Copies the text, then maps each byte through the char overload; bytes outside 'A'-'Z' pass
// unchanged.
std::string LowerAscii(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](char c) { return LowerAscii(c); });
    return result;
}

std::string UpperAscii(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](char c) { return UpperAscii(c); });
    return result;
}

// Changing case never changes the length, so texts of unequal length fail at once, before any byte
// is compared.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// The size check keeps the substr start from wrapping below zero; an empty suffix always matches.
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           EqualsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

} // namespace torvane::text
