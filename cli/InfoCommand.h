// SPDX-License-Identifier: MIT
// `torvane-cli info`: what a drawing holds and whether it reads completely.
#pragma once

#include "messages/Message.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace torvane::cli {

struct InfoOptions {
    std::vector<std::string> files;
    bool json = false;
    messages::Language language = messages::Language::English; // of the text report
};

// Prints one report per file. Returns 0 when every file read completely, 1 otherwise.
int RunInfo(const InfoOptions& options, std::ostream& out);

} // namespace torvane::cli
