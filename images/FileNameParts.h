// SPDX-License-Identifier: MIT
// Pieces of file names, compared the way the drawing's names are: ASCII
// letters without regard to case, every other byte as it is.
#pragma once

#include <string_view>

namespace torvane {

bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix);

// The extension of a file name from its last '.', the dot included ("" when
// there is none). A leading dot counts: the extension of ".bmp" is ".bmp".
std::string_view FileExtension(std::string_view fileName);

// What follows the last '/' or '\' of a path written for either system.
std::string_view LastPathComponent(std::string_view path);

} // namespace torvane
