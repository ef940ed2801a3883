// SPDX-License-Identifier: MIT
#include "render/RenderSvg.h"

#include "render/EntityPainter.h"
#include "render/FigureBounds.h"
#include "render/PaperSize.h"
#include "render/PenStyles.h"
#include "render/SvgWriter.h"

#include <algorithm>
#include <sstream>

namespace torvane::render {
namespace {

// Room around a figure's entities, as a share of their extent.
constexpr double kFigureMargin = 0.05;
// An empty figure gets a 100 mm square centred on the origin.
constexpr double kEmptyFigureSize = 100;

// Lines are drawn at least this share of the sheet's longer side wide, so
// that a picture of the whole sheet shows the thinnest of them.
double MinimumLineWidth(const SheetSize& sheet) {
    // For an A3 sheet, 420 / 2000 gives 0.21 mm.
    return std::max(sheet.width, sheet.height) / 2000;
}

SheetSize Draw(const EntityStore& entities, std::span<const BlockDefinition> blocks,
               const PenTables& tables, const LayerVisibility& layers, const SheetSize& sheet,
               const Affine& toPaper, std::ostream& out, const RenderOptions& options) {
    // The SVG is opened before painting and closed after it; the sheet passes through unchanged.
    SvgWriter svg(out);
    svg.begin(sheet.width, sheet.height);
    const PenStyles pens(tables, options.monochrome, MinimumLineWidth(sheet));
    const PictureOptions pictures{options.pictures, options.imageFolders};
    EntityPainter painter(svg, pens, layers, blocks, pictures);
    painter.paint(entities, toPaper);
    svg.end();
    return sheet;
}

} // namespace

SheetSize RenderSvg(const JwwDocument& doc, std::ostream& out, const RenderOptions& options) {
    const PaperSize paper = PaperSizeOf(doc.header.paperSize);
    const SheetSize sheet{paper.width, paper.height};
    // Drawing coordinates are millimetres on paper from its centre, y up.
    const Affine toPaper{1, 0, 0, -1, sheet.width / 2, sheet.height / 2};
    return Draw(doc.entities, doc.blockDefinitions, PenTables::of(doc), LayerVisibility::of(doc),
                sheet, toPaper, out, options);
}

SheetSize RenderSvg(const JwsDocument& doc, std::ostream& out, const RenderOptions& options) {
    Bounds bounds = BoundsOf(doc.entities, doc.blockDefinitions);
    if (bounds.empty)
        bounds = {-kEmptyFigureSize / 2, -kEmptyFigureSize / 2, kEmptyFigureSize / 2,
                  kEmptyFigureSize / 2, false};
    // The extent is at least 1, so a figure of a single point still gets a 0.05 margin and a 0.1
    // by 0.1 sheet.
    const double extent = std::max({bounds.maxX - bounds.minX, bounds.maxY - bounds.minY, 1.0});
    const double margin = extent * kFigureMargin;
    const SheetSize sheet{bounds.maxX - bounds.minX + 2 * margin,
                          bounds.maxY - bounds.minY + 2 * margin};
    // For bounds 0..200 by 0..50, the margin is 10 and the sheet 220 by 70. (0, 50) maps to (10,
    // 10) and (200, 0) to (210, 60).
    const Affine toPaper{1, 0, 0, -1, margin - bounds.minX, margin + bounds.maxY};
    // Figures carry no pen tables or layer states, so default pens are used and every layer is
    // shown.
    return Draw(doc.entities, doc.blockDefinitions, PenTables::defaults(), LayerVisibility{}, sheet,
                toPaper, out, options);
}

std::string RenderSvgText(const JwwDocument& doc, const RenderOptions& options) {
    std::ostringstream out;
    // The sheet size is dropped; only the text is returned.
    RenderSvg(doc, out, options);
    return std::move(out).str();
}

std::string RenderSvgText(const JwsDocument& doc, const RenderOptions& options) {
    std::ostringstream out;
    RenderSvg(doc, out, options);
    return std::move(out).str();
}

} // namespace torvane::render
