// SPDX-License-Identifier: MIT
#include "report/FileExtension.h"

#include "text/AsciiCase.h"

namespace torvane::report {

// rfind takes the last dot: "a.b.jww" gives ".JWW", and a name ending in "." gives ".".
std::string ExtensionText(std::string_view name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    return text::UpperAscii(name.substr(dot));
}

} // namespace torvane::report
