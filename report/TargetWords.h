// SPDX-License-Identifier: MIT
// The words that name what a conversion writes, as the command line's
// --target and the browser module's "target" option take them: each target
// version by its text ("4.20"), and "dxf" for a DXF file.
#pragma once

#include "settings/Settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace torvane::report {

inline constexpr std::string_view kDxfWord = "dxf";

// The words in the order that lists offer them: the versions, then "dxf".
std::vector<std::string> TargetWords();

// Makes `settings` write what `word` names; false, leaving them as they
// were, when it names nothing.
bool ChooseTarget(std::string_view word, Settings& settings);

} // namespace torvane::report
