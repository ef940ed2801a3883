// SPDX-License-Identifier: MIT
// `torvane-cli convert`: converts drawings and folders of drawings into a
// destination folder.
#pragma once

#include "messages/Message.h"
#include "settings/Settings.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace torvane::cli {

struct ConvertOptions {
    std::vector<std::string> sources; // files or folders
    std::string destination;
    bool recursive = false;
    bool json = false;
    bool verify = false;      // compare pictures of source and written drawing
    std::string settingsPath; // empty: the user's settings file
    // Files converted at once; unset: $TORVANE_JOBS, else one per processor.
    std::optional<unsigned> jobs;
    messages::Language language = messages::Language::English;
    // Each set value overrides its field of the settings file.
    std::optional<int32_t> targetVersionIndex, writeDxf, dxfPaperUnits, reencodeImages, imageFormat,
        bmpColorMode, jpegQuality, colorDepthChange, dither, monoThreshold, deleteExtracted;
};

// Returns 0 when every file converted, 1 when any had omissions or failed
// (or, with `verify`, failed its visual check) or when there was nothing to
// convert, 2 when the settings, the options (TORVANE_JOBS among them) or the
// destination are unusable. Several files are converted at once, with the
// same outputs and lines, in the same order, as one after another.
int RunConvert(const ConvertOptions& options, std::ostream& out, std::ostream& err);

} // namespace torvane::cli
