// SPDX-License-Identifier: MIT
// `torvane-cli render`: draws a drawing or figure into an SVG, PNG or PDF file.
#pragma once

#include "messages/Message.h"

#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace torvane::cli {

struct RenderCommandOptions {
    std::string file;
    std::string output; // its extension chooses the format: .svg, .png or .pdf
    int width = 2000;   // pixels, for PNG
    bool monochrome = false;
    messages::Language language = messages::Language::English; // of what it prints
};

// Adds the `render` subcommand, filling `options` when parsed; the parser's
// check of the file speaks `language`.
CLI::App* AddRenderCommand(CLI::App& app, RenderCommandOptions& options,
                           messages::Language language);

// 0 when the picture was written from a complete read, 1 when the drawing
// read only in part or the picture could not be written, 2 for usage errors.
int RunRender(const RenderCommandOptions& options, std::ostream& out, std::ostream& err);

} // namespace torvane::cli
