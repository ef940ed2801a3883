// SPDX-License-Identifier: MIT
// Letter case of the bytes 'A'-'Z' and 'a'-'z' only, whatever the locale: the
// bytes of UTF-8 characters never change. A CP932 trail byte with the value
// of a letter changes like one, so these serve to compare names and
// extensions with ASCII texts.
#pragma once

#include <string>
#include <string_view>

namespace torvane::text {

constexpr char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string LowerAscii(std::string_view text);
std::string UpperAscii(std::string_view text);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix);

} // namespace torvane::text
