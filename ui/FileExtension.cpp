// SPDX-License-Identifier: MIT
#include "ui/FileExtension.h"

namespace torvane::ui {

std::string ExtensionText(std::string_view name) {
    // Takes everything from the last dot on, dot included: "plan.v2.jww" gives ".JWW"; no dot
    // gives an empty string. Only ASCII a to z are raised.
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    std::string extension(name.substr(dot));
    for (char& c : extension) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return extension;
}

} // namespace torvane::ui
