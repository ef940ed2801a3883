// SPDX-License-Identifier: MIT
// Reads back the SVG that render/SvgWriter writes, element by element, and
// hands each to a canvas as the call that wrote it. Only that writer's
// elements and attributes are understood: anything else (a picture, a
// hand-edited file, another program's SVG) stops the reading, and the caller
// draws the file through a full SVG renderer instead.
#pragma once

#include "render/SvgWriter.h"

#include <span>
#include <string_view>

namespace torvane::cli {

// The calls of render::SvgWriter, received in the order they were written;
// their texts are well-formed UTF-8.
class SvgCanvas {
public:
    virtual ~SvgCanvas() = default;

    virtual void begin(double widthMm, double heightMm) = 0;
    virtual void end() = 0;
    virtual void line(render::Vec2 from, render::Vec2 to, const render::Stroke& stroke) = 0;
    virtual void circle(render::Vec2 centre, double radius, const render::Stroke& stroke) = 0;
    virtual void ellipse(render::Vec2 centre, const render::EllipseAxes& axes,
                         const render::Stroke& stroke) = 0;
    virtual void dot(render::Vec2 centre, double radius, uint32_t rgb) = 0;
    virtual void polygon(std::span<const render::Vec2> corners, uint32_t rgb) = 0;
    virtual void outline(std::span<const render::Vec2> corners, const render::Stroke& stroke) = 0;
    virtual void text(std::string_view utf8, const render::Affine& frame,
                      std::string_view fontFamily, double fontSize, double letterSpacing, bool bold,
                      bool italic, uint32_t rgb) = 0;
    virtual void beginText(const render::Affine& frame, const render::GlyphStyle& style) = 0;
    virtual void glyph(std::string_view utf8, const render::Affine& place,
                       const render::GlyphStyle& style) = 0;
    virtual void textRule(render::Vec2 from, render::Vec2 to, double width, uint32_t rgb) = 0;
    virtual void endText() = 0;
    // An arc of SvgWriter::arc arrives as a stroked path of a move and an arc.
    virtual void filledPath(std::span<const render::PathStep> steps, uint32_t rgb) = 0;
    virtual void strokedPath(std::span<const render::PathStep> steps,
                             const render::Stroke& stroke) = 0;
};

// Hands every element of `svg` to `canvas`; false as soon as something is
// not what SvgWriter writes (the canvas may have received part of the file).
bool ReadWrittenSvg(std::string_view svg, SvgCanvas& canvas);

} // namespace torvane::cli
