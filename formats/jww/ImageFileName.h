// SPDX-License-Identifier: MIT
// Which names of embedded images may become files in the destination folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvane::jww {

// The UTF-8 file name for an embedded image named `cp932` in the drawing, or
// nothing when no file may be written for it: the name does not convert, is
// not a plain file name (path delimiter, colon, zero byte, "." or ".."), or
// ends in a drawing or backup extension, so that a drawing can never replace
// another drawing or backup in the destination folder.
std::optional<std::string> WritableImageFileName(std::string_view cp932);

} // namespace torvane::jww
