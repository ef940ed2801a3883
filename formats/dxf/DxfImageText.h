// SPDX-License-Identifier: MIT
// Texts that stand for a picture ("^@BM" name "," width "," height ...):
// where the picture goes and which file holds it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvane::dxf {

struct ImageTextPlacement {
    std::string fileName; // CP932, without folders
    double width = 0;     // millimetres on paper
    double height = 0;
};

// Nothing when the text is no picture text or gives no positive size.
std::optional<ImageTextPlacement> ParseImageText(std::string_view cp932);

} // namespace torvane::dxf
