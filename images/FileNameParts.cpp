// SPDX-License-Identifier: MIT
#include "images/FileNameParts.h"

namespace torvane {

std::string_view FileExtension(std::string_view fileName) {
    std::string_view::size_type dot = fileName.rfind('.');
    // rfind searches the whole string, so a dot in a folder name counts: "dir.v2/file" gives
    // ".v2/file".
    return dot == std::string_view::npos ? std::string_view() : fileName.substr(dot);
}

std::string_view LastPathComponent(std::string_view path) {
    std::string_view::size_type delimiter = path.find_last_of("/\\");
    // A path ending in a delimiter yields "", and one with no delimiter is returned whole.
    return delimiter == std::string_view::npos ? path : path.substr(delimiter + 1);
}

} // namespace torvane
