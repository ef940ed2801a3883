// SPDX-License-Identifier: MIT
#include "render/TextFonts.h"

#include <cstdint>

namespace torvane::render {
namespace {

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool IsAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

// A font name as a CSS family name: quoted, with nothing that could end the
// quotes or the attribute.
std::string Quoted(std::string_view name) {
    std::string quoted = "'";
    for (char c : name)
        if (c != '\'' && c != '"' && c != '\\' && c != ';' && static_cast<unsigned char>(c) >= 0x20)
            quoted += c;
    return quoted + "'";
}

} // namespace

std::string FontFamilyFor(std::string_view name) {
    const bool mincho = Contains(name, "明朝") || Contains(name, "Mincho");
    const bool proportional = Contains(name, "Ｐ") || Contains(name, "MS P") ||
                              Contains(name, "ＭＳＰ") || Contains(name, "MSP");
    std::string family;
    if (mincho)
        family = proportional ? "IPAPMincho, IPAMincho, " : "IPAMincho, IPAPMincho, ";
    else if (!name.empty() && IsAscii(name) && !Contains(name, "MS") && !Contains(name, "Gothic"))
        family = Quoted(name) + ", ";
    family += proportional ? "IPAPGothic, IPAGothic" : "IPAGothic, IPAPGothic";
    return family + ", sans-serif";
}

TextStyleBits StyleOfTextType(int32_t textType) {
    const int32_t bits = textType >= 10000 ? textType / 10000 : 0;
    return {(bits & 1) != 0, (bits & 2) != 0};
}

} // namespace torvane::render
