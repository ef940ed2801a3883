// SPDX-License-Identifier: MIT
#include "document/FormatVersion.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace torvane {

std::string FormatVersion::text() const {
    char buffer[32];
    // The hundreds go before the point and the remainder after it with two digits, so 420 gives
    // "4.20" and 305 gives "3.05".
    std::snprintf(buffer, sizeof buffer, "%d.%02d", number_ / 100, std::abs(number_ % 100));
    return buffer;
}

std::ostream& operator<<(std::ostream& out, FormatVersion version) {
    return out << version.text();
}

FormatVersion TargetFromIndex(int32_t index) {
    // Any index outside the list, negative or too large, falls back to the last target rather than
    // failing.
    if (index < 0 || static_cast<size_t>(index) >= kTargetVersions.size())
        return kTargetVersions.back();
    return kTargetVersions[static_cast<size_t>(index)];
}

std::optional<int32_t> TargetIndexOfWord(std::string_view word) {
    for (size_t i = 0; i < kTargetVersions.size(); ++i) {
        // Only the exact text matches, so "4.2" or "4.20 " names no target.
        if (kTargetVersions[i].text() == word)
            return static_cast<int32_t>(i);
    }
    return std::nullopt;
}

std::string TargetWords() {
    std::string words;
    // The separator is added only once a word is already there, giving "6.00, 4.20, 3.51, 3.00".
    for (FormatVersion target : kTargetVersions)
        words += (words.empty() ? "" : ", ") + target.text();
    return words;
}

} // namespace torvane
