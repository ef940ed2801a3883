// SPDX-License-Identifier: MIT
// Pieces of file names: the extension and the last part of a path.
#pragma once

#include <string_view>

namespace torvane {

// The extension of a file name from its last '.', the dot included ("" when
// there is none). A leading dot counts: the extension of ".bmp" is ".bmp".
std::string_view FileExtension(std::string_view fileName);

// What follows the last '/' or '\' of a path written for either system.
std::string_view LastPathComponent(std::string_view path);

} // namespace torvane
