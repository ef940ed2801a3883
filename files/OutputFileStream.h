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
    explicit OutputFileStream(std::filesystem::path path);

    bool isOpen() const { return file_.isOpen(); }
    // Flushes, closes and renames into place; false when any write failed.
    bool commit();
    // What failed, for messages.
    const messages::Message& error() const;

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
