// SPDX-License-Identifier: MIT
#include "cli/modules/CairoCanvas.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace torvane::cli {
namespace {

using render::Affine;
using render::PathStep;
using render::Vec2;

// A full circle in radians, the end angle of closed circles and ellipses.
constexpr double kFullTurn = 2 * std::numbers::pi;

// cairo refuses a transform that cannot be undone and then draws nothing
// more; SVG renderers leave such an element out, and so does this canvas.
bool Invertible(const Affine& m) {
    // A zero or non-finite determinant, or a non-finite translation, marks the element to be
    // skipped. A frame that squashes x to nothing, for example, has determinant 0.
    const double determinant = m.determinant();
    return std::isfinite(determinant) && determinant != 0 && std::isfinite(m.e) &&
           std::isfinite(m.f);
}

// cairo's order is xx, yx, xy, yy, x0, y0, so a point maps as x' = a·x + c·y + e and y' = b·x +
// d·y + f, the SVG matrix(a b c d e f).
cairo_matrix_t CairoMatrix(const Affine& m) {
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m.a, m.b, m.c, m.d, m.e, m.f);
    return matrix;
}

// The signed angle from u to v in (-π, π], from their cross and dot products: u=(1,0) and v=(0,1)
// give atan2(1, 0) = π/2.
double Angle(double ux, double uy, double vx, double vy) {
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

// An elliptical arc of SVG path data from `from`: its end points turned into
// a centre and angles, its radii grown when they cannot reach the end point,
// as SVG renderers draw it.
void ArcTo(cairo_t* context, Vec2 from, const PathStep& step) {
    const Vec2 to = step.to;
    // An arc whose ends coincide draws nothing, as in SVG.
    if (from.x == to.x && from.y == to.y)
        return;
    double rx = std::abs(step.axes.major), ry = std::abs(step.axes.minor);
    // A zero radius turns the arc into a straight segment, as in SVG.
    if (rx == 0 || ry == 0) {
        cairo_line_to(context, to.x, to.y);
        return;
    }
    const double cs = std::cos(step.axes.angle), sn = std::sin(step.axes.angle);
    const double hx = (from.x - to.x) / 2, hy = (from.y - to.y) / 2;
    // Half the chord, turned into the ellipse's own axes.
    const double x1 = cs * hx + sn * hy, y1 = -sn * hx + cs * hy;
    // Above 1, the radii cannot span the chord, so both grow by √reach until the end points lie on
    // the ellipse. Example: from (0,0) to (4,0) with rx = ry = 1 gives x1 = -2, reach = 4, and
    // radii of 2.
    const double reach = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (reach > 1) {
        rx *= std::sqrt(reach);
        ry *= std::sqrt(reach);
    }
    const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // Rounding after the growth can leave the numerator slightly negative, so it is clamped to 0.
    // In the example the numerator is 16 − 16 = 0, factor 0, and the centre is the midpoint (2,0).
    double factor = denominator > 0 ? std::sqrt(std::max(0.0, numerator / denominator)) : 0;
    // When the large-arc flag equals the sweep flag, the centre lies on the other side of the
    // chord.
    if (step.largeArc == step.positiveSweep)
        factor = -factor;
    const double cx1 = factor * rx * y1 / ry, cy1 = -factor * ry * x1 / rx;
    // The centre is turned back from the ellipse's axes and moved to the chord's midpoint.
    const double cx = cs * cx1 - sn * cy1 + (from.x + to.x) / 2;
    const double cy = sn * cx1 + cs * cy1 + (from.y + to.y) / 2;
    // The angles are measured on the unit circle that the ellipse becomes once its radii are
    // divided out. In the example, start = Angle(1,0,-1,0) = π.
    const double start = Angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    // In the example the sweep is π: kept for a positive sweep, turned into -π for a negative one
    // by the wrap below.
    double sweep = Angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    if (!step.positiveSweep && sweep > 0)
        sweep -= kFullTurn;
    else if (step.positiveSweep && sweep < 0)
        sweep += kFullTurn;
    // NaN or infinity in the centre or the sweep falls back to a straight segment rather than
    // corrupting the path.
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(sweep)) {
        cairo_line_to(context, to.x, to.y);
        return;
    }
    // cairo stores path points in device space as they are added. The arc is traced on a unit
    // circle under translate, rotate and scale, and restore then drops that transform, keeping the
    // arc without distorting later strokes.
    cairo_save(context);
    cairo_translate(context, cx, cy);
    cairo_rotate(context, step.axes.angle);
    cairo_scale(context, rx, ry);
    // cairo_arc runs toward increasing angles and cairo_arc_negative toward decreasing ones, so
    // the sign of the sweep chooses the direction.
    if (sweep > 0)
        cairo_arc(context, 0, 0, 1, start, start + sweep);
    else
        cairo_arc_negative(context, 0, 0, 1, start, start + sweep);
    cairo_restore(context);
}

} // namespace

CairoCanvas::CairoCanvas(cairo_t* context, double width, double height, TextAs text)
    : context_(context), width_(width), height_(height), text_(text) {
    // Round caps and joins, the same for every shape drawn on this context.
    cairo_set_line_cap(context_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(context_, CAIRO_LINE_JOIN_ROUND);
    // The font's outlines as drawn, not fitted to the pixel grid.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    // cairo copies the options, so they can be destroyed straight away.
    cairo_set_font_options(context_, options);
    cairo_font_options_destroy(options);
}

CairoCanvas::~CairoCanvas() {
    // Releases the one face reference that fontFace made for each cache entry; the context is not
    // owned and is left alone.
    for (auto& [key, face] : faces_)
        cairo_font_face_destroy(face.face);
}

void CairoCanvas::begin(double widthMm, double heightMm) {
    // A non-positive or NaN sheet size sets no transform and draws no white sheet.
    if (!(widthMm > 0) || !(heightMm > 0))
        return;
    // The sheet fits inside the viewport and is centred on its longer leftover side. For 1600 ×
    // 1000 and an A3 sheet of 420 × 297 mm: scale = min(3.81, 3.367) = 3.367, the sheet is about
    // 1414 wide, and the x offset is about 92.9.
    const double scale = std::min(width_ / widthMm, height_ / heightMm);
    cairo_translate(context_, (width_ - widthMm * scale) / 2, (height_ - heightMm * scale) / 2);
    cairo_scale(context_, scale, scale);
    cairo_rectangle(context_, 0, 0, widthMm, heightMm);
    // The sheet is painted white in millimetre units before any shape is drawn.
    fillWith(0xffffff, CAIRO_FILL_RULE_WINDING);
}

void CairoCanvas::colour(uint32_t rgb) {
    // 0xRRGGBB split into channels of 0–1: 0x808000 gives (0.502, 0.502, 0).
    cairo_set_source_rgb(context_, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                         (rgb & 0xff) / 255.0);
}

void CairoCanvas::fillWith(uint32_t rgb, cairo_fill_rule_t rule) {
    colour(rgb);
    cairo_set_fill_rule(context_, rule);
    // cairo_fill consumes the path, so the next shape starts empty.
    cairo_fill(context_);
}

void CairoCanvas::strokeWith(const render::Stroke& stroke) {
    if (!(stroke.width > 0)) { // SVG draws no stroke of no width
        // Discarding the path keeps it from joining the next shape's path.
        cairo_new_path(context_);
        return;
    }
    colour(stroke.rgb);
    cairo_set_line_width(context_, stroke.width);
    // As SVG reads a dash array: an odd count repeated to an even one, and
    // one with a negative length or none at all drawn solid.
    std::vector<double> dashes(stroke.dashes.begin(), stroke.dashes.end());
    // An odd count is repeated once: {5,2,1} becomes {5,2,1,5,2,1}.
    if (dashes.size() % 2 == 1)
        dashes.insert(dashes.end(), stroke.dashes.begin(), stroke.dashes.end());
    double total = 0;
    bool valid = true;
    for (double length : dashes) {
        valid = valid && length >= 0 && std::isfinite(length);
        total += length;
    }
    // Any negative or non-finite length, or a total of 0, gives a solid line; the dash pattern
    // always starts at offset 0.
    if (valid && total > 0)
        cairo_set_dash(context_, dashes.data(), static_cast<int>(dashes.size()), 0);
    else
        cairo_set_dash(context_, nullptr, 0, 0);
    cairo_stroke(context_);
}

void CairoCanvas::line(Vec2 from, Vec2 to, const render::Stroke& stroke) {
    // move_to starts a fresh subpath; the previous path was already consumed by stroke or fill.
    cairo_move_to(context_, from.x, from.y);
    cairo_line_to(context_, to.x, to.y);
    strokeWith(stroke);
}

void CairoCanvas::circle(Vec2 centre, double radius, const render::Stroke& stroke) {
    // A non-positive or NaN radius draws nothing.
    if (!(radius > 0))
        return;
    // Clears the path so that the arc does not start with a line from a left-over current point.
    cairo_new_path(context_);
    cairo_arc(context_, centre.x, centre.y, radius, 0, kFullTurn);
    // Closing gives a round join where the ends meet, rather than two caps.
    cairo_close_path(context_);
    strokeWith(stroke);
}

void CairoCanvas::ellipse(Vec2 centre, const render::EllipseAxes& axes,
                          const render::Stroke& stroke) {
    // Non-positive or NaN axes, or a non-finite angle, draw nothing.
    if (!(axes.major > 0) || !(axes.minor > 0) || !std::isfinite(axes.angle))
        return;
    cairo_new_path(context_);
    cairo_save(context_);
    cairo_translate(context_, centre.x, centre.y);
    cairo_rotate(context_, axes.angle);
    cairo_scale(context_, axes.major, axes.minor);
    cairo_arc(context_, 0, 0, 1, 0, kFullTurn);
    cairo_close_path(context_);
    // Restored before stroking, so the line width is in sheet units rather than stretched by the
    // two axes.
    cairo_restore(context_);
    strokeWith(stroke);
}

void CairoCanvas::dot(Vec2 centre, double radius, uint32_t rgb) {
    if (!(radius > 0))
        return;
    cairo_new_path(context_);
    cairo_arc(context_, centre.x, centre.y, radius, 0, kFullTurn);
    fillWith(rgb, CAIRO_FILL_RULE_WINDING);
}

void CairoCanvas::corners(std::span<const Vec2> points) {
    // On an empty path, cairo treats the first line_to as a move_to, so the first corner starts
    // the shape.
    cairo_new_path(context_);
    for (const Vec2& p : points)
        cairo_line_to(context_, p.x, p.y);
    cairo_close_path(context_);
}

void CairoCanvas::polygon(std::span<const Vec2> points, uint32_t rgb) {
    corners(points);
    // Nonzero winding: a self-crossing polygon is filled in its overlaps too, unlike filledPath's
    // even-odd rule.
    fillWith(rgb, CAIRO_FILL_RULE_WINDING);
}

void CairoCanvas::outline(std::span<const Vec2> points, const render::Stroke& stroke) {
    corners(points);
    strokeWith(stroke);
}

void CairoCanvas::path(std::span<const PathStep> steps) {
    cairo_new_path(context_);
    // `pen` follows cairo's current point so that ArcTo knows where each arc starts; `start` is
    // the start of the open subpath.
    Vec2 pen, start;
    for (const PathStep& step : steps) {
        switch (step.kind) {
        case PathStep::Move:
            cairo_move_to(context_, step.to.x, step.to.y);
            pen = start = step.to;
            break;
        case PathStep::Line:
            cairo_line_to(context_, step.to.x, step.to.y);
            pen = step.to;
            break;
        case PathStep::Arc:
            ArcTo(context_, pen, step);
            pen = step.to;
            break;
        case PathStep::Close:
            cairo_close_path(context_);
            // After a close, cairo's current point returns to the subpath's start, so the pen does
            // too.
            pen = start;
            break;
        }
    }
}

void CairoCanvas::filledPath(std::span<const PathStep> steps, uint32_t rgb) {
    path(steps);
    // Even-odd, so an inner subpath cuts a hole in the outer one.
    fillWith(rgb, CAIRO_FILL_RULE_EVEN_ODD);
}

void CairoCanvas::strokedPath(std::span<const PathStep> steps, const render::Stroke& stroke) {
    path(steps);
    strokeWith(stroke);
}

// Cached by family, bold and italic. The reference returned stays valid because std::map nodes
// never move.
const CairoCanvas::Face& CairoCanvas::fontFace(std::string_view family, bool bold, bool italic) {
    auto key = std::make_tuple(std::string(family), bold, italic);
    if (auto found = faces_.find(key); found != faces_.end())
        return found->second;
    Face face;
    cairo_matrix_init_identity(&face.shape);
    // Matched as a text layout engine matches: fontconfig's substitutions,
    // then its rules for the chosen font (the made-up bold and slant).
    FcPattern* pattern = FcPatternCreate();
    FcPattern* font = nullptr;
    // Each step must succeed before matching; a null config means fontconfig's current one.
    if (pattern &&
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(std::get<0>(key).c_str())) &&
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN) &&
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR) &&
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        font = FcFontMatch(nullptr, pattern, &result);
    }
    if (font) {
        face.face = cairo_ft_font_face_create_for_pattern(font);
        FcMatrix* slant = nullptr;
        if (FcPatternGetMatrix(font, FC_MATRIX, 0, &slant) == FcResultMatch)
            cairo_matrix_init(&face.shape, slant->xx, -slant->yx, -slant->xy, slant->yy, 0, 0);
        // cairo keeps its own reference to the matched pattern.
        FcPatternDestroy(font);
    } else {
        // When nothing matches or a fontconfig step fails, cairo's toy face is used with the same
        // family, slant and weight.
        face.face = cairo_toy_font_face_create(
            std::get<0>(key).c_str(), italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
            bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    }
    if (pattern)
        FcPatternDestroy(pattern);
    return faces_.emplace(std::move(key), face).first->second;
}

void CairoCanvas::glyphs(std::string_view utf8, std::string_view family, double size, bool bold,
                         bool italic, double letterSpacing) {
    // Empty text or a non-positive size draws nothing.
    if (utf8.empty() || !(size > 0))
        return;
    const Face& face = fontFace(family, bold, italic);
    cairo_set_font_face(context_, face.face);
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, size, size);
    // The font matrix applies the face's slant first and then the size scale.
    cairo_matrix_multiply(&matrix, &face.shape, &matrix);
    cairo_set_font_matrix(context_, &matrix);
    cairo_scaled_font_t* font = cairo_get_scaled_font(context_);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int clusterCount = 0;
    cairo_text_cluster_flags_t flags{};
    // On failure nothing is drawn; the glyph and cluster arrays are allocated only on success.
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         &glyphs, &count, &clusters, &clusterCount,
                                         &flags) != CAIRO_STATUS_SUCCESS)
        return;
    for (int i = 0; i < count; ++i)
        glyphs[i].x += i * letterSpacing;
    if (text_ == TextAs::Outlines) {
        cairo_new_path(context_);
        cairo_glyph_path(context_, glyphs, count);
        cairo_set_fill_rule(context_, CAIRO_FILL_RULE_WINDING);
        cairo_fill(context_);
    } else {
        // Keeps the characters and their clusters with the glyphs, so the text stays searchable in
        // a PDF.
        cairo_show_text_glyphs(context_, utf8.data(), static_cast<int>(utf8.size()), glyphs, count,
                               clusters, clusterCount, flags);
    }
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
}

void CairoCanvas::text(std::string_view utf8, const Affine& frame, std::string_view fontFamily,
                       double fontSize, double letterSpacing, bool bold, bool italic,
                       uint32_t rgb) {
    // A frame that cannot be inverted leaves the text out.
    if (!Invertible(frame))
        return;
    // save/restore confines the frame to this one text.
    cairo_save(context_);
    const cairo_matrix_t matrix = CairoMatrix(frame);
    cairo_transform(context_, &matrix);
    colour(rgb);
    glyphs(utf8, fontFamily, fontSize, bold, italic, letterSpacing);
    cairo_restore(context_);
}

void CairoCanvas::beginText(const Affine& frame, const render::GlyphStyle&) {
    // Saves even when the frame is unusable, so that the restore in endText always has a matching
    // save.
    cairo_save(context_);
    if (!Invertible(frame)) {
        skippingText_ = true;
        return;
    }
    const cairo_matrix_t matrix = CairoMatrix(frame);
    cairo_transform(context_, &matrix);
}

void CairoCanvas::glyph(std::string_view utf8, const Affine& place,
                        const render::GlyphStyle& style) {
    // `place` is relative to the frame that beginText applied.
    if (skippingText_ || !Invertible(place))
        return;
    cairo_save(context_);
    const cairo_matrix_t matrix = CairoMatrix(place);
    cairo_transform(context_, &matrix);
    colour(style.rgb);
    glyphs(utf8, style.fontFamily, style.fontSize, style.bold, style.italic, 0);
    cairo_restore(context_);
}

void CairoCanvas::textRule(Vec2 from, Vec2 to, double width, uint32_t rgb) {
    if (skippingText_)
        return;
    // Drawn solid, in the frame's coordinates, and skipped together with the text's glyphs.
    line(from, to, render::Stroke{rgb, width, {}});
}

void CairoCanvas::endText() {
    // Clears the skip flag and undoes the save made in beginText.
    skippingText_ = false;
    cairo_restore(context_);
}

} // namespace torvane::cli
