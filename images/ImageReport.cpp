// SPDX-License-Identifier: MIT
#include "images/ImageReport.h"

#include <array>

namespace torvane {
namespace {

// The words of the actions, in the order of ImageAction.
constexpr std::array<std::string_view, kImageActionCount> kActionWords = {
    "written", "decompressed", "renamed", "kept", "removed", "re-encoded", "shared"};

} // namespace

std::string_view ActionWord(ImageAction action) {
    return kActionWords.at(static_cast<size_t>(action));
}

} // namespace torvane
