// SPDX-License-Identifier: MIT
#include "formats/jww/ImageFileName.h"

#include "text/AsciiCase.h"
#include "text/Encoding.h"

#include <algorithm>
#include <array>

namespace torvane::jww {
namespace {

// Rejects the empty name, "." and "..", then any name holding a slash, backslash, colon or zero
// byte. The search set is built with an explicit length of 4 so that the zero byte is part of it;
// a plain literal would end at that byte.
bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

bool HasDrawingOrBackupExtension(std::string_view name) {
    // The suffixes are matched without regard to ASCII case, so "plan.JWW" is refused just as
    // "plan.jww" is.
    constexpr std::array<std::string_view, 6> kProtected = {".jww", ".jws", ".jwc",
                                                            ".jwk", ".jw$", ".bak"};
    return std::any_of(kProtected.begin(), kProtected.end(),
                       [&](std::string_view ext) { return text::EndsWithIgnoringCase(name, ext); });
}

} // namespace

std::optional<std::string> WritableImageFileName(std::string_view cp932) {
    // The checks run on the converted UTF-8 text. A name that fails to convert gives nullopt
    // before any check.
    std::optional<std::string> name = text::Cp932ToUtf8(cp932);
    if (!name || !IsPlainFileName(*name) || HasDrawingOrBackupExtension(*name))
        return std::nullopt;
    return name;
}

} // namespace torvane::jww
