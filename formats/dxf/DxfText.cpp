// SPDX-License-Identifier: MIT
// Texts as the render sets them (document/TextLayout.h), their "^" codes
// read. A text whose characters stand in one line, at its size and in one
// look, is one TEXT fitted between its stored ends, so that it keeps its
// extent whatever the reader's font. Any other text is written in pieces,
// each a TEXT fitted to the cells it covers: runs of characters that share
// size, height and look, and each upright character of a vertical face on
// its own; underlines and strike-outs are lines. The pieces of a text are
// grouped, so that they are selected together.
#include "formats/dxf/DxfGeometry.h"
#include "formats/dxf/DxfNames.h"
#include "formats/dxf/DxfWriter.h"

#include <cmath>

namespace torvane::dxf {
namespace {

// Below its baseline a glyph's cell reaches this share of its height; Jw_cad
// places a text by the bottom of that cell, DXF by its baseline.
constexpr double kDescent = 0.12;
constexpr double kItalicSlant = 15;
constexpr double kLargestTextHeight = 1e5;
constexpr int kFitAlignment = 5;

// Characters `first` to `last` of a layout, written as one TEXT.
struct Run {
    size_t first, last;
    bool upright; // a full-width character of a vertical face, standing upright
};

// The room after a character's cell before the next one's.
double SpacingAfter(const PlacedCharacter& c, double spacing) {
    return (c.twoByte ? spacing : spacing / 2) * c.scale;
}

std::vector<Run> RunsOf(const TextLayout& layout, double spacing, bool vertical, double tolerance) {
    std::vector<Run> runs;
    const std::vector<PlacedCharacter>& cs = layout.characters;
    for (size_t i = 0; i < cs.size(); ++i) {
        const bool upright = vertical && cs[i].twoByte;
        if (!runs.empty() && !upright && !runs.back().upright) {
            const PlacedCharacter& before = cs[i - 1];
            const double pen = before.x + before.cellWidth + SpacingAfter(before, spacing);
            if (before.scale == cs[i].scale && before.bottom == cs[i].bottom &&
                before.look == cs[i].look && std::abs(pen - cs[i].x) <= tolerance) {
                runs.back().last = i;
                continue;
            }
        }
        runs.push_back({i, i, upright});
    }
    return runs;
}

std::string ContentOf(const TextLayout& layout, const Run& run) {
    std::string content;
    for (size_t i = run.first; i <= run.last; ++i)
        content += layout.characters[i].cp932;
    return content;
}

// A text's line on paper: its start point, the unit vector along the line
// (down the column of a vertical face) and the one across it.
struct TextFrame {
    double x, y, alongX, alongY, upX, upY;

    double pointX(double along, double up) const { return x + alongX * along + upX * up; }
    double pointY(double along, double up) const { return y + alongY * along + upY * up; }
};

// A run of a text set in pieces, fitted to the cells it covers along the
// text's line (turned `angle`); a squeezed text's cells squeezed with it.
TextPiece PieceOf(const TextLayout& layout, const Run& run, const TextFrame& frame, const Text& t,
                  double angle) {
    const PlacedCharacter& c = layout.characters[run.first];
    const PlacedCharacter& end = layout.characters[run.last];
    const double squeeze = layout.squeeze;
    const double size = t.height * c.scale;
    TextPiece piece;
    piece.content = ContentOf(layout, run);
    piece.look = c.look;
    if (run.upright) {
        // Turned back a right angle, its em box filling the cell with its
        // top at the cell's start.
        const double along = (c.x + (1 - kDescent) * c.cellWidth) * squeeze;
        piece.x = frame.pointX(along, c.bottom);
        piece.y = frame.pointY(along, c.bottom);
        piece.endX = frame.pointX(along, c.bottom + size);
        piece.endY = frame.pointY(along, c.bottom + size);
        piece.height = c.cellWidth * squeeze;
        piece.angle = angle + kPi / 2;
        piece.widthFactor = size / piece.height;
        return piece;
    }
    const double up = c.bottom + kDescent * size;
    piece.x = frame.pointX(c.x * squeeze, up);
    piece.y = frame.pointY(c.x * squeeze, up);
    piece.endX = frame.pointX((end.x + end.cellWidth) * squeeze, up);
    piece.endY = frame.pointY((end.x + end.cellWidth) * squeeze, up);
    piece.height = size;
    piece.angle = angle;
    piece.widthFactor = (t.width > 0 ? t.width : t.height) / t.height * squeeze;
    return piece;
}

} // namespace

void DrawingWriter::text(const Text& t, const Placement& at, Handle reactor) {
    if (IsAuxiliary(t.common) ||
        !Finite({t.startX, t.startY, t.endX, t.endY, t.width, t.height, t.spacing, t.angle}))
        return;
    if (!(t.height > 0) || t.height > kLargestTextHeight)
        return;
    const double height = t.height;
    const double width = t.width > 0 ? t.width : height;
    const TextLayout layout = LayOutText(t.text, {width, height, t.spacing});
    if (layout.characters.empty())
        return;
    const bool vertical = IsVerticalFace(t.fontName);
    const std::vector<Run> runs = RunsOf(layout, t.spacing, vertical, 1e-9 * height);
    const bool grouped = reactor == 0 && !at.inBlock && runs.size() + layout.rules.size() > 1;
    const Handle group = grouped ? next() : reactor;
    const Handle first = nextHandle_;

    const double angle = (t.angle - (vertical ? 90 : 0)) * kDegree;
    const TextFrame frame{t.startX,        t.startY,         std::cos(angle),
                          std::sin(angle), -std::sin(angle), std::cos(angle)};
    const double squeeze = layout.squeeze;
    const PlacedCharacter& lead = layout.characters.front();
    if (!vertical && runs.size() == 1 && lead.scale == 1 && lead.bottom == 0) {
        // The baseline lies above the bottom of the cell by the glyphs' descent.
        const double up = kDescent * height;
        TextPiece whole{ContentOf(layout, runs[0]),
                        t.startX + frame.upX * up,
                        t.startY + frame.upY * up,
                        t.endX + frame.upX * up,
                        t.endY + frame.upY * up,
                        height,
                        angle,
                        width / height,
                        lead.look};
        textPiece(t, whole, at, group);
    } else {
        for (const Run& run : runs)
            textPiece(t, PieceOf(layout, run, frame, t, angle), at, group);
    }
    for (const TextRule& rule : layout.rules) {
        Line line;
        line.common = t.common;
        line.common.lineType = 0; // solid, as the render draws it
        if (rule.penColour != 0)
            line.common.lineColor = static_cast<uint16_t>(rule.penColour);
        line.startX = frame.pointX(rule.from * squeeze, rule.height);
        line.startY = frame.pointY(rule.from * squeeze, rule.height);
        line.endX = frame.pointX(rule.to * squeeze, rule.height);
        line.endY = frame.pointY(rule.to * squeeze, rule.height);
        this->line(line, at, group);
    }
    const auto count = static_cast<uint32_t>(nextHandle_ - first);
    if (grouped && count > 0)
        groups_.push_back({group, first, count, "Jw_cad text"});
}

void DrawingWriter::textPiece(const Text& t, const TextPiece& piece, const Placement& at,
                              Handle reactor) {
    const std::string content = TextContent(piece.content);
    if (content.empty())
        return;
    const double k = at.scale;
    const uint16_t colour = piece.look.penColour != 0 ? static_cast<uint16_t>(piece.look.penColour)
                                                      : t.common.lineColor;
    const bool fitted =
        std::hypot(piece.endX - piece.x, piece.endY - piece.y) > 1e-9 * piece.height;
    common("TEXT", t.common, at, pens_.colour(colour), false, reactor);
    out_.text(100, "AcDbText");
    out_.point(10, piece.x * k, piece.y * k);
    out_.real(40, piece.height * k);
    out_.text(1, content);
    out_.real(50, Degrees(piece.angle));
    out_.real(41, piece.widthFactor);
    if (StyleOfTextType(t.textType).italic || piece.look.italic)
        out_.real(51, kItalicSlant);
    out_.text(7, styleOf(StyleFor(t, piece.look)));
    if (fitted) {
        out_.integer(72, kFitAlignment);
        out_.point(11, piece.endX * k, piece.endY * k);
    }
    out_.text(100, "AcDbText");
}

} // namespace torvane::dxf
