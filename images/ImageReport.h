// SPDX-License-Identifier: MIT
// What post-processing did to each embedded image, for the command line to print.
#pragma once

#include <string>
#include <vector>

namespace torvane {

struct ImageRecord {
    std::string name;   // the entry's name in the drawing, as UTF-8 for display
    std::string action; // "written", "decompressed", "renamed", "removed", "re-encoded", ...
    std::string file;   // the file acted on (the new name for "renamed")
    std::string reason; // why, where it is not obvious from the action; may be empty
};

using ImageReport = std::vector<ImageRecord>;

} // namespace torvane
