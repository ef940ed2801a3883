// SPDX-License-Identifier: MIT
// What post-processing did to each embedded image, for the front ends to show.
#pragma once

#include "messages/Message.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// What a step did to an image file.
enum class ImageAction {
    Written,      // extracted from the drawing
    Decompressed, // its gzip data unpacked into a file of its own
    Renamed,      // given another name (the name in the gzip header, or a free one)
    Kept,         // left as it was where a step could not run
    Removed,      // deleted: damaged, compressed original, replaced, no free name
    ReEncoded,    // saved in another format
    Shared,       // the same bytes as a file already in the destination folder
};
inline constexpr size_t kImageActionCount = 7;

// The word of `action` in JSON and in the English lines: "written",
// "decompressed", "renamed", "kept", "removed", "re-encoded", "shared".
std::string_view ActionWord(ImageAction action);

struct ImageRecord {
    std::string name; // the entry's name in the drawing, as UTF-8 for display
    ImageAction action;
    std::string file;                        // the file acted on (the new name for Renamed)
    std::optional<messages::Message> reason; // why, where it is not obvious from the action
};

using ImageReport = std::vector<ImageRecord>;

} // namespace torvane
