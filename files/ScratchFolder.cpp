// SPDX-License-Identifier: MIT
#include "files/ScratchFolder.h"

#include <stdlib.h>
#include <string>
#include <system_error>

namespace torvane {

ScratchFolder::ScratchFolder() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec)
        base = "/tmp";
    std::string pattern = (base / "torvane-XXXXXX").string();
    // mkdtemp makes the folder readable by its owner only.
    if (mkdtemp(pattern.data()) != nullptr)
        path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    if (path_.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

} // namespace torvane
