// SPDX-License-Identifier: MIT
#include "ui/FilePattern.h"

#include "text/AsciiCase.h"

#include <array>
#include <cstddef>

namespace torvane::ui {
namespace {

constexpr std::string_view kAllFiles = "*.*";

// UTF-8 continuation bytes have the form 10xxxxxx; masking with 0xC0 keeps the top two bits, which
// must then be 10.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Length of the character starting at `pos` (a UTF-8 sequence or one byte).
std::size_t CharacterLength(std::string_view text, std::size_t pos) {
    // Counts the byte at pos plus every continuation byte after it, so a stray continuation byte
    // still counts as one. For example, C3 A9 gives 2 and a plain ASCII byte gives 1.
    std::size_t end = pos + 1;
    while (end < text.size() && IsContinuationByte(text[end]))
        ++end;
    return end - pos;
}

} // namespace

std::string_view FilterPattern(int index) {
    static constexpr std::array<std::string_view, kFilterCount> kPatterns{"*.*", "*.jw?", "*.jww",
                                                                          "*.jws"};
    // An index of -1 (nothing selected) falls back to listing every file, as does any index past
    // the table.
    if (index < 0 || index >= kFilterCount)
        return kAllFiles;
    return kPatterns[static_cast<std::size_t>(index)];
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // Without this shortcut, a name without a dot, such as "README", would fail at the '.' of the
    // pattern.
    if (pattern == kAllFiles)
        return true;
    // Greedy matching with one backtrack point for the last '*'.
    std::size_t n = 0, p = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // Records the star and first lets it match nothing; a later mismatch comes back here
            // through starN.
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            // '?' takes a whole UTF-8 sequence, and CharacterLength never steps past the end of
            // name.
            n += CharacterLength(name, n);
            ++p;
        } else if (p < pattern.size() &&
                   text::LowerAscii(pattern[p]) == text::LowerAscii(name[n])) {
            ++n;
            ++p;
        } else if (starP != std::string_view::npos) {
            // Backtrack: the last star takes one more character, and matching resumes just after
            // it. For example, "a.jww" against "*.jw?": the star first takes nothing, then 'a'
            // fails against '.', so the star takes "a" and ".jww" matches ".jw?".
            p = starP + 1;
            starN += CharacterLength(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest of the name.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace torvane::ui
