// SPDX-License-Identifier: MIT
// Draws the renderer's SVG calls straight onto a cairo surface: the same
// strokes, fills and glyphs that an SVG renderer would make of the file, with
// cairo's own text (fontconfig and FreeType) in place of a layout engine,
// which a text placed glyph by glyph does not need.
#pragma once

#include "cli/modules/WrittenSvgReader.h"

#include <cairo.h>

#include <map>
#include <string>
#include <tuple>

namespace torvane::cli {

// How glyphs reach the surface: as outlines filled like any shape, which is
// how SVG renderers draw text into pixels (a glyph image would be placed on
// whole pixels, a shift every edge of a text would show), or as text with
// its characters, which a PDF page keeps searchable.
enum class TextAs { Outlines, Text };

class CairoCanvas final : public SvgCanvas {
public:
    // Draws onto `context`, the sheet scaled to fit a viewport of
    // width × height (the surface's units), centred as SVG centres a view box.
    CairoCanvas(cairo_t* context, double width, double height, TextAs text);
    ~CairoCanvas() override;
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    void begin(double widthMm, double heightMm) override;
    void end() override {}
    void line(render::Vec2 from, render::Vec2 to, const render::Stroke& stroke) override;
    void circle(render::Vec2 centre, double radius, const render::Stroke& stroke) override;
    void ellipse(render::Vec2 centre, const render::EllipseAxes& axes,
                 const render::Stroke& stroke) override;
    void dot(render::Vec2 centre, double radius, uint32_t rgb) override;
    void polygon(std::span<const render::Vec2> corners, uint32_t rgb) override;
    void outline(std::span<const render::Vec2> corners, const render::Stroke& stroke) override;
    void text(std::string_view utf8, const render::Affine& frame, std::string_view fontFamily,
              double fontSize, double letterSpacing, bool bold, bool italic, uint32_t rgb) override;
    void beginText(const render::Affine& frame, const render::GlyphStyle& style) override;
    void glyph(std::string_view utf8, const render::Affine& place,
               const render::GlyphStyle& style) override;
    void textRule(render::Vec2 from, render::Vec2 to, double width, uint32_t rgb) override;
    void endText() override;
    void filledPath(std::span<const render::PathStep> steps, uint32_t rgb) override;
    void strokedPath(std::span<const render::PathStep> steps,
                     const render::Stroke& stroke) override;

private:
    void strokeWith(const render::Stroke& stroke);
    void fillWith(uint32_t rgb, cairo_fill_rule_t rule);
    void colour(uint32_t rgb);
    void path(std::span<const render::PathStep> steps);
    void corners(std::span<const render::Vec2> points);
    // Glyphs of `utf8` from the pen at (0, 0) of the current transform, each
    // advanced by `letterSpacing` more than the font's advance.
    void glyphs(std::string_view utf8, std::string_view family, double size, bool bold, bool italic,
                double letterSpacing);
    // A face as fontconfig chooses it, with the slant that it makes up for a
    // font without an italic (its matrix), which a cairo face leaves out.
    struct Face {
        cairo_font_face_t* face = nullptr;
        cairo_matrix_t shape;
    };
    const Face& fontFace(std::string_view family, bool bold, bool italic);

    cairo_t* context_;
    double width_, height_;
    TextAs text_;
    // Inside a text whose frame cannot be drawn: its glyphs are left out.
    bool skippingText_ = false;
    // Faces by family, bold and italic, made once for the whole picture.
    std::map<std::tuple<std::string, bool, bool>, Face> faces_;
};

} // namespace torvane::cli
