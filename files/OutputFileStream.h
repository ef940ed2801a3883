// SPDX-License-Identifier: MIT
// A std::ostream onto an OutputFile: text written through it reaches the
// final path only when commit() succeeds.
#pragma once

#include "files/OutputFile.h"

#include <array>
#include <optional>
#include <ostream>
#include <streambuf>

namespace torvane {

class OutputFileStream : private std::streambuf, public std::ostream {
public:
    // Writes into `file` (OutputFile::Create).
    explicit OutputFileStream(OutputFile file);

    // Flushes, closes and renames into place; what failed, when a write or
    // the last steps did.
    Result<void> commit();

private:
    int overflow(int c) override;
    int sync() override;
    bool flushBuffer();

    OutputFile file_;
    std::array<char, 1 << 16> buffer_;
    bool failed_ = false;
    std::optional<messages::Message> error_;
};

} // namespace torvane
