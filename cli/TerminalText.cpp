// SPDX-License-Identifier: MIT
#include "cli/TerminalText.h"

#include <cstdio>

namespace torvane::cli {
namespace {

// Writes the byte as four characters, e.g. 0x1b as \x1b; the buffer has room for them and the
// terminator.
void AppendHex(std::string& out, unsigned char c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
    out += buffer;
}

} // namespace

std::string Printable(std::string_view text) {
    std::string out;
    // Reserve is only a lower bound: each escape writes two or four characters in place of one
    // byte.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\')
            out += "\\\\";
        else if (c < 0x20 || c == 0x7f)
            AppendHex(out, c);
        else if (c == 0xc2 && i + 1 < text.size() &&
                 static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                 static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // A C1 control in UTF-8 is 0xC2 followed by 0x80–0x9F; both bytes are escaped and i
            // skips the second, so 0xC2 0x9B becomes \xc2\x9b.
            AppendHex(out, c);
            AppendHex(out, static_cast<unsigned char>(text[++i]));
        } else
            out += static_cast<char>(c);
    }
    return out;
}

} // namespace torvane::cli
