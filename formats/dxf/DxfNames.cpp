// SPDX-License-Identifier: MIT
#include "formats/dxf/DxfNames.h"

#include "text/ShiftJis.h"

namespace torvane::dxf {
namespace {

constexpr std::string_view kExcluded = "<>/\\\":;?*|=`,";
// A '\' that a reader would take for the start of a character code
// ("\U+XXXX", "\M+NXXXX") is written as the code of '\' itself.
constexpr std::string_view kBackslashCode = "\\U+005C";
// DXF writes a control character as '^' and a letter ("^J"), and a '^'
// itself as "^ ".
constexpr std::string_view kCaretCode = "^ ";

bool StartsReaderCode(std::string_view after) {
    return after.size() >= 2 &&
           (after[0] == 'U' || after[0] == 'u' || after[0] == 'M' || after[0] == 'm') &&
           after[1] == '+';
}

// Calls `fn` with each character of `text`: one byte, or a lead byte and
// the byte after it.
template <class Fn> void ForEachCharacter(std::string_view text, Fn&& fn) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<uint8_t>(text[i]);
        if (text::IsLeadByte(lead) && i + 1 < text.size()) {
            fn(text.substr(i, 2));
            ++i;
        } else {
            fn(text.substr(i, 1));
        }
    }
}

// Without ASCII and full-width spaces (0x81 0x40) at either end.
std::string Trimmed(const std::string& text) {
    size_t first = 0, last = text.size();
    std::string_view rest = text;
    bool leading = true;
    ForEachCharacter(rest, [&](std::string_view c) {
        const size_t at = static_cast<size_t>(c.data() - text.data());
        const bool space = c == " " || c == "\x81\x40";
        if (leading && space)
            first = at + c.size();
        else
            leading = false;
        if (!space)
            last = at + c.size();
    });
    return first < last ? text.substr(first, last - first) : std::string();
}

} // namespace

std::string SymbolName(std::string_view name, std::string_view fallback) {
    std::string clean;
    ForEachCharacter(name, [&clean](std::string_view c) {
        if (c.size() == 1 && static_cast<uint8_t>(c[0]) < 0x20)
            return;
        if (c.size() == 1 && kExcluded.find(c[0]) != std::string_view::npos)
            clean += '_';
        else
            clean += c;
    });
    clean = Trimmed(clean);
    return clean.empty() ? std::string(fallback) : clean;
}

std::string LayerName(int group, int layer, std::string_view layerName) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name{kHex[group & 15], '-', kHex[layer & 15]};
    const std::string own = SymbolName(layerName, "");
    if (!own.empty())
        name += " " + own;
    return name;
}

std::string TextContent(std::string_view text) {
    std::string clean;
    ForEachCharacter(text, [&clean](std::string_view c) {
        if (c.size() == 1 && static_cast<uint8_t>(c[0]) < 0x20)
            return;
        clean += c;
    });
    std::string escaped;
    const std::string_view rest = clean;
    ForEachCharacter(rest, [&](std::string_view c) {
        const size_t at = static_cast<size_t>(c.data() - rest.data());
        const std::string_view after = rest.substr(at + c.size());
        // A '%' beside another starts a code for readers ("%%d"): each of
        // them is written as the code of '%' itself.
        const bool percentPair =
            c == "%" && (after.starts_with('%') || (at > 0 && rest[at - 1] == '%'));
        if (percentPair)
            escaped += "%%%";
        else if (c == "^")
            escaped += kCaretCode;
        else if (c == "\\" && StartsReaderCode(after))
            escaped += kBackslashCode;
        else
            escaped += c;
    });
    return escaped;
}

} // namespace torvane::dxf
