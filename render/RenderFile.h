// SPDX-License-Identifier: MIT
// Rendering a drawing or figure straight from its file.
#pragma once

#include "messages/Message.h"
#include "render/RenderSvg.h"

#include <filesystem>
#include <ostream>
#include <string>

namespace torvane::render {

struct RenderFileResult {
    bool rendered = false; // false: nothing was written; `reason` says why
    bool complete = false; // the file was read to its end
    // Why it was not rendered, or where the read stopped; no meaning when
    // the file was rendered complete.
    messages::Message reason{messages::MessageId::NoSuchFile, {}};
    SheetSize sheet;
};

// Reads the JWW drawing or JWS figure at `path` and writes its picture to
// `out`. Pictures bound inside a 7.00 drawing are extracted into a scratch
// folder for the time of the rendering; ordinary image texts find their
// files beside the drawing. A drawing that reads only in part is drawn as far
// as it was read.
RenderFileResult RenderDrawingFile(const std::filesystem::path& path, std::ostream& out,
                                   RenderOptions options = {});

} // namespace torvane::render
