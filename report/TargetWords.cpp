// SPDX-License-Identifier: MIT
#include "report/TargetWords.h"

#include "document/FormatVersion.h"

namespace torvane::report {

// Versions come in kTargetVersions order, then "dxf" last.
std::vector<std::string> TargetWords() {
    std::vector<std::string> words;
    for (FormatVersion target : kTargetVersions)
        words.push_back(target.text());
    words.emplace_back(kDxfWord);
    return words;
}

// "dxf" only sets writeDxf, leaving targetVersionIndex as it was; a version word clears writeDxf
// and sets the index; an unknown word changes nothing.
bool ChooseTarget(std::string_view word, Settings& settings) {
    if (word == kDxfWord) {
        settings.writeDxf = 1;
        return true;
    }
    const std::optional<int32_t> index = TargetIndexOfWord(word);
    if (!index)
        return false;
    settings.writeDxf = 0;
    settings.targetVersionIndex = *index;
    return true;
}

} // namespace torvane::report
