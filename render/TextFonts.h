// SPDX-License-Identifier: MIT
// Fonts for the texts of a drawing: the Windows fonts Jw_cad names, mapped
// to the IPA fonts installed here.
#pragma once

#include <string>
#include <string_view>

namespace torvane::render {

// A CSS font-family list for a text's font name (UTF-8): Mincho faces go to
// IPA Mincho, proportional ("Ｐ") faces to the proportional IPA fonts, every
// other Japanese face to IPA Gothic; a Latin face keeps its own name first.
std::string FontFamilyFor(std::string_view fontNameUtf8);

// The style bits of a text type: 10000 italic, 20000 bold, added to 1 to 10.
struct TextStyleBits {
    bool italic = false, bold = false;
};
TextStyleBits StyleOfTextType(int32_t textType);

} // namespace torvane::render
