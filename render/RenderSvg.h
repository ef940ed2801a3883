// SPDX-License-Identifier: MIT
// A drawing or figure as an SVG picture of its sheet, the way Jw_cad prints
// it: the entry point that the command line, the window and the browser page
// share. The picture is written element by element as the entities are
// walked, so it costs no memory beyond the stream's own.
#pragma once

#include "document/Document.h"
#include "document/JwsDocument.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace torvane::render {

struct RenderOptions {
    bool monochrome = false; // every line, text and solid black
    // Pictures of image texts, from files in `imageFolders`; off draws only
    // their frames, so that two renderings compare by geometry alone.
    bool pictures = true;
    std::vector<std::filesystem::path> imageFolders;
};

// The size of the picture's sheet, in millimetres.
struct SheetSize {
    double width = 0, height = 0;
};

// A drawing on its paper, the drawing's origin in the paper's centre.
SheetSize RenderSvg(const JwwDocument& doc, std::ostream& out, const RenderOptions& options = {});
// A figure on a sheet around its entities.
SheetSize RenderSvg(const JwsDocument& doc, std::ostream& out, const RenderOptions& options = {});

std::string RenderSvgText(const JwwDocument& doc, const RenderOptions& options = {});
std::string RenderSvgText(const JwsDocument& doc, const RenderOptions& options = {});

} // namespace torvane::render
