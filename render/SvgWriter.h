// SPDX-License-Identifier: MIT
// Writes SVG elements one by one onto a stream, as they are drawn: nothing of
// the picture is kept, so memory stays that of the document being drawn.
// Coordinates are paper millimetres, y pointing down.
#pragma once

#include "render/Affine.h"

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace torvane::render {

// How a line is drawn: an RGB colour (0xRRGGBB), a width in millimetres and
// an optional dash pattern (millimetres, on and off lengths in turn).
struct Stroke {
    uint32_t rgb = 0;
    double width = 0.1;
    std::span<const double> dashes;
};

// How the glyphs of a text look; each glyph writes only what differs from
// its text's look.
struct GlyphStyle {
    std::string_view fontFamily;
    double fontSize = 0;
    bool bold = false, italic = false;
    uint32_t rgb = 0;
};

// One step of an outline: a move, a straight line or an elliptical arc to
// `to` (an arc around the ellipse of `axes`), or the closing line.
struct PathStep {
    enum Kind { Move, Line, Arc, Close };
    Kind kind = Move;
    Vec2 to;
    EllipseAxes axes;
    bool largeArc = false, positiveSweep = false;
};

class SvgWriter {
public:
    explicit SvgWriter(std::ostream& out) : out_(out) {}

    // The root element with a white sheet of the given size, then the group
    // that holds the drawing.
    void begin(double widthMm, double heightMm);
    void end();

    void line(Vec2 from, Vec2 to, const Stroke& stroke);
    void circle(Vec2 centre, double radius, const Stroke& stroke);
    void ellipse(Vec2 centre, const EllipseAxes& axes, const Stroke& stroke);
    // An elliptical arc from `from` to `to` around the ellipse of `axes`.
    void arc(Vec2 from, Vec2 to, const EllipseAxes& axes, bool largeArc, bool positiveSweep,
             const Stroke& stroke);
    void dot(Vec2 centre, double radius, uint32_t rgb);
    void polygon(std::span<const Vec2> corners, uint32_t rgb);
    // UTF-8 text in the glyph frame `frame` (its x axis along the baseline,
    // y pointing down from it, one unit per font unit).
    void text(std::string_view utf8, const Affine& frame, std::string_view fontFamily,
              double fontSize, double letterSpacing, bool bold, bool italic, uint32_t rgb);
    // A text whose glyphs are each placed on their own in `frame` (its x
    // axis along the baseline, y pointing down from it, one unit per font
    // unit): beginText, then glyph and textRule for each part, then endText.
    // Every glyph stands where it is put, whatever a renderer makes of
    // letter spacing or of marks that would join the glyph before them.
    void beginText(const Affine& frame, const GlyphStyle& style);
    // One character (UTF-8) whose origin `place` puts into the text's frame.
    void glyph(std::string_view utf8, const Affine& place, const GlyphStyle& style);
    // A straight rule in the text's frame: an underline or a strike-out.
    void textRule(Vec2 from, Vec2 to, double width, uint32_t rgb);
    void endText();
    // A filled outline; where its loops overlap, the even-odd rule leaves
    // holes (a ring's inside).
    void filledPath(std::span<const PathStep> steps, uint32_t rgb);
    void strokedPath(std::span<const PathStep> steps, const Stroke& stroke);
    // A picture filling the unit square of `frame` (y down), from a data URL.
    void image(std::string_view mimeType, std::span<const uint8_t> bytes, const Affine& frame);
    // A closed outline through `corners`.
    void outline(std::span<const Vec2> corners, const Stroke& stroke);

private:
    void number(double value);
    void attribute(std::string_view name, double value);
    void colour(std::string_view name, uint32_t rgb);
    void strokeAttributes(const Stroke& stroke);
    void matrix(const Affine& m);
    void points(std::span<const Vec2> corners);
    void escaped(std::string_view utf8);
    void pathData(std::span<const PathStep> steps);
    void glyphStyle(const GlyphStyle& style, const GlyphStyle* text);

    std::ostream& out_;
    // The look of the text being written, that its glyphs inherit.
    std::string textFamily_;
    GlyphStyle textStyle_;
};

} // namespace torvane::render
