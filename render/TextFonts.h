// SPDX-License-Identifier: MIT
// Fonts for the texts of a drawing: the Windows faces Jw_cad names, mapped
// to the IPA fonts installed here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torvane::render {

// The font family for a text's face (UTF-8): Mincho faces are set in
// IPA Mincho, every other face in IPA Gothic. Jw_cad gives each character a
// cell of the text's width (half of it for a one-byte character) whatever
// the face; these two fonts give every character of the drawings' code page
// exactly that advance (one em, half an em), so glyphs fill their cells.
std::string FontFamilyFor(std::string_view faceUtf8);

// The family of "^\"", which sets a text's characters in Gothic.
std::string_view GothicFontFamily();

} // namespace torvane::render
