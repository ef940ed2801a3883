// SPDX-License-Identifier: MIT
// `convert --verify`: draws the source and the written drawing alike and
// measures how much of what is drawn differs.
#pragma once

#include "messages/Message.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <iosfwd>
#include <string>

namespace torvane::cli {

struct VisualCheck {
    bool compared = false; // false: `error` says why no figure could be made
    // Differing pixels as a share of the pixels drawn in either picture.
    double differingShare = 0;
    messages::Message error{messages::MessageId::EmptyPicture, {}};

    bool warns() const;
};

// Above this share, the conversion changed what the drawing shows.
inline constexpr double kVisualCheckThreshold = 0.005;
// Width of both pictures, in pixels.
inline constexpr int kVisualCheckWidth = 1600;

// Draws both files in monochrome at the source's sheet size, image texts as
// frames only, and compares them pixel by pixel.
VisualCheck CheckConversionVisually(const std::filesystem::path& source,
                                    const std::filesystem::path& written);

void PrintVisualCheck(const VisualCheck& check, messages::Language language, std::ostream& out);
nlohmann::json VisualCheckJson(const VisualCheck& check);

} // namespace torvane::cli
