// SPDX-License-Identifier: MIT
#include "render/TextFonts.h"

namespace torvane::render {
namespace {

// One family each, no list: Qt SVG takes the whole attribute as one name.
// Characters that a font lacks come from fontconfig's fallback all the same.
constexpr std::string_view kGothic = "IPAGothic";
constexpr std::string_view kMincho = "IPAMincho";

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace

std::string FontFamilyFor(std::string_view face) {
    const bool mincho = Contains(face, "明朝") || Contains(face, "Mincho") ||
                        Contains(face, "mincho") || Contains(face, "MINCHO");
    return std::string(mincho ? kMincho : kGothic);
}

std::string_view GothicFontFamily() {
    return kGothic;
}

} // namespace torvane::render
