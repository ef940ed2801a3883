// SPDX-License-Identifier: MIT
// The errors of embedded-image post-processing that end a batch: they travel
// as exceptions up to the batch command, which shows their message.
#pragma once

#include "messages/Message.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace torvane {

// A compressed image that cannot be decompressed: not gzip, reserved flag
// bits, damaged data, a CRC-32 or length mismatch, a truncated stream, or
// more output than any embedded image may have. The message is always
// "Data error"; `detail` says what was wrong and where, `image` and `step`
// which embedded image and which step of its processing met it.
struct DataError : std::runtime_error {
    explicit DataError(messages::Message detail)
        : std::runtime_error("Data error"), detail(std::move(detail)) {}
    messages::Message detail;
    std::string image; // the entry's name as UTF-8; empty outside the image steps
    messages::Message step{messages::MessageId::Decompression, {}};
};

// An output file that cannot be created or written.
struct FileCreationError : std::runtime_error {
    FileCreationError(const std::filesystem::path& file, messages::Message reason)
        : std::runtime_error("Cannot create file '" + file.string() +
                             "': " + messages::Text(reason, messages::Language::English)),
          file(file), reason(std::move(reason)) {}
    std::filesystem::path file;
    messages::Message reason; // the system's error
};

// A colour-depth conversion of a loaded image that the image library could not
// carry out (out of memory, a resource limit, an internal library error).
// Unlike a file that cannot be loaded, which re-encoding handles by deleting
// it, this ends the batch like the errors above.
struct ImageConversionError : std::runtime_error {
    ImageConversionError(int bitsPerPixel, const std::string& detail)
        : std::runtime_error("Cannot convert an image to " + std::to_string(bitsPerPixel) +
                             " bits per pixel: " + detail),
          bitsPerPixel(bitsPerPixel) {}
    int bitsPerPixel;
};

} // namespace torvane
