// SPDX-License-Identifier: MIT
// The file-type filter of the file list: its enumeration patterns and how a
// file name is matched against one.
#pragma once

#include <string_view>

namespace torvane::ui {

inline constexpr int kFilterCount = 4;

// The pattern of a filter index: 0 "*.*", 1 "*.jw?", 2 "*.jww", 3 "*.jws";
// no selection (-1) or any other index lists every file.
std::string_view FilterPattern(int index);

// Matches `name` against `pattern`, where '*' stands for any run of characters
// and '?' for exactly one character (a UTF-8 sequence counts as one); ASCII
// letters match regardless of case. "*.*" matches every name, names without
// a dot included, as the enumeration it stands for always did.
bool MatchesPattern(std::string_view name, std::string_view pattern);

} // namespace torvane::ui
