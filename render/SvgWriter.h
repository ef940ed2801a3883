// SPDX-License-Identifier: MIT
// Writes SVG elements one by one onto a stream, as they are drawn: nothing of
// the picture is kept, so memory stays that of the document being drawn.
// Coordinates are paper millimetres, y pointing down.
#pragma once

#include "render/Affine.h"

#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>

namespace torvane::render {

// How a line is drawn: an RGB colour (0xRRGGBB), a width in millimetres and
// an optional dash pattern (millimetres, on and off lengths in turn).
struct Stroke {
    uint32_t rgb = 0;
    double width = 0.1;
    std::span<const double> dashes;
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

    std::ostream& out_;
};

} // namespace torvane::render
