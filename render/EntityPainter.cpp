// SPDX-License-Identifier: MIT
#include "render/EntityPainter.h"

#include "document/TextLayout.h"
#include "render/ImageTexts.h"
#include "render/SolidShapes.h"
#include "render/TextFonts.h"
#include "text/Encoding.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvane::render {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kDegree = std::numbers::pi / 180;
// Below its baseline a glyph's cell reaches this share of its height; Jw_cad
// places a text by the bottom of that cell.
constexpr double kDescent = 0.12;
// Nested insertions deeper than this are not drawn (no real drawing nests so
// deep; a damaged one could nest forever).
constexpr size_t kDeepestNesting = 32;
constexpr double kLargestTextHeight = 1e5;
// Underlines and strike-outs, as a share of the text's height.
constexpr double kRuleWidth = 0.05;

bool Finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

Vec2 Add(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}

Vec2 Scaled(Vec2 v, double s) {
    return {v.x * s, v.y * s};
}

// The frame whose unit x axis is `x`, unit y axis `y` (both on paper) and
// origin `origin`.
Affine Frame(Vec2 x, Vec2 y, Vec2 origin) {
    return {x.x, x.y, y.x, y.y, origin.x, origin.y};
}

// A character's look: its text's, with what its codes changed.
GlyphStyle StyleOf(const PlacedCharacter& c, const GlyphStyle& text, const PenStyles& pens) {
    GlyphStyle style = text;
    style.fontSize = text.fontSize * c.scale;
    style.bold = style.bold || c.look.bold;
    style.italic = style.italic || c.look.italic;
    if (c.look.penColour != 0)
        style.rgb = pens.colour(static_cast<uint16_t>(c.look.penColour));
    if (c.look.gothic)
        style.fontFamily = GothicFontFamily();
    return style;
}

// Where a character's glyph stands in its text's frame: x in glyph units
// along, y down from the text's baseline. An upright glyph (a full-width
// character in a vertical column) is turned back a right angle, its em box
// filling the cell with its top at the cell's start.
Affine GlyphPlace(const PlacedCharacter& c, double height, double stretch, bool upright) {
    const double x = c.x / stretch;
    const double cellBottom = kDescent * height - c.bottom; // y down
    const double size = height * c.scale;
    if (upright)
        return {0, -1, 1, 0, x + (1 - kDescent) * size, cellBottom};
    return Affine::translation(x, cellBottom - kDescent * size);
}

} // namespace

LayerVisibility LayerVisibility::of(const JwwDocument& doc) {
    // State 0 hides; the layer group and layer being written to always show,
    // as Jw_cad never hides them.
    LayerVisibility v;
    v.hidden.assign(kLayerGroupCount * 16, false);
    for (size_t g = 0; g < doc.layerGroups.size() && g < kLayerGroupCount; ++g) {
        const LayerGroup& group = doc.layerGroups[g];
        const bool groupHidden = group.state == 0 && int32_t(g) != doc.header.writeLayerGroup;
        for (size_t l = 0; l < 16; ++l) {
            const size_t i = g * 16 + l;
            const bool layerHidden =
                i < doc.layers.size() && doc.layers[i].state == 0 && int32_t(l) != group.writeLayer;
            v.hidden[i] = groupHidden || layerHidden;
        }
    }
    return v;
}

bool LayerVisibility::shows(const EntityAttributes& a) const {
    if (hidden.empty() || a.layerGroup >= kLayerGroupCount || a.layer >= 16)
        return true;
    return !hidden[a.layerGroup * 16u + a.layer];
}

EntityPainter::EntityPainter(SvgWriter& svg, const PenStyles& pens, const LayerVisibility& layers,
                             std::span<const BlockDefinition> blocks,
                             const PictureOptions& pictures)
    : svg_(svg), pens_(pens), layers_(layers), blocks_(blocks), pictures_(pictures) {
    for (size_t i = 0; i < blocks.size(); ++i)
        blockByNumber_.try_emplace(blocks[i].number, i);
}

void EntityPainter::paint(const EntityStore& entities, const Affine& toPaper) {
    for (size_t i = 0; i < entities.order.size(); ++i) {
        const EntityRef& ref = entities.order[i];
        paintEntity(entities, ref, toPaper);
    }
}

void EntityPainter::paintEntity(const EntityStore& e, const EntityRef& ref, const Affine& t) {
    // Only the drawing's own entities follow the layer states; a block's
    // entities go with the layer of their insertion.
    const bool topLevel = openBlocks_.empty();
    auto shown = [&](const EntityAttributes& a) { return !topLevel || layers_.shows(a); };
    const auto index = static_cast<size_t>(ref.index);
    switch (ref.kind) {
    case kLine:
        if (index < e.lines.size() && shown(e.lines[index].common))
            paintLine(e.lines[index], t);
        break;
    case kArc:
        if (index < e.arcs.size() && shown(e.arcs[index].common))
            paintArc(e.arcs[index], t);
        break;
    case kPoint:
        if (index < e.points.size() && shown(e.points[index].common))
            paintPoint(e.points[index], t);
        break;
    case kText:
        if (index < e.texts.size() && shown(e.texts[index].common))
            paintText(e.texts[index], t);
        break;
    case kDimension:
        if (index < e.dimensions.size() && shown(e.dimensions[index].common))
            paintDimension(e.dimensions[index], t);
        break;
    case kSolid:
        if (index < e.solids.size() && shown(e.solids[index].common))
            paintSolid(e.solids[index], t);
        break;
    case kBlockInsert:
        if (index < e.blocks.size() && shown(e.blocks[index].common))
            paintBlock(e.blocks[index], t);
        break;
    default:
        break;
    }
}

void EntityPainter::paintLine(const Line& line, const Affine& t) {
    if (IsAuxiliary(line.common) || !Finite({line.startX, line.startY, line.endX, line.endY}))
        return;
    svg_.line(t.apply({line.startX, line.startY}), t.apply({line.endX, line.endY}),
              pens_.stroke(line.common));
}

void EntityPainter::paintArc(const Arc& arc, const Affine& t) {
    if (IsAuxiliary(arc.common) || !Finite({arc.centerX, arc.centerY, arc.radius, arc.startAngle,
                                            arc.arcAngle, arc.tiltAngle, arc.flatness}))
        return;
    const double flatness = arc.flatness > 0 ? arc.flatness : 1;
    // The unit circle to the arc's ellipse on paper: radius, flatness, tilt,
    // centre, then the transform to paper.
    const Affine shape = Affine::translation(arc.centerX, arc.centerY)
                             .after(Affine::rotation(arc.tiltAngle))
                             .after(Affine::scaling(arc.radius, arc.radius * flatness));
    const Affine m = t.after(shape);
    const EllipseAxes axes = AxesOf(m);
    const Stroke stroke = pens_.stroke(arc.common);
    const Vec2 centre = m.apply({0, 0});
    if (arc.fullCircle != 0 || std::abs(arc.arcAngle) >= kTwoPi - 1e-9) {
        if (axes.major - axes.minor <= 1e-9 * axes.major)
            svg_.circle(centre, axes.major, stroke);
        else
            svg_.ellipse(centre, axes, stroke);
        return;
    }
    const double start = arc.startAngle, end = arc.startAngle + arc.arcAngle;
    const Vec2 from = m.apply({std::cos(start), std::sin(start)});
    const Vec2 to = m.apply({std::cos(end), std::sin(end)});
    // Counter-clockwise on the unit circle stays the positive direction on
    // paper when the transform keeps orientation.
    const bool positive = (m.determinant() > 0) == (arc.arcAngle > 0);
    svg_.arc(from, to, axes, std::abs(arc.arcAngle) > std::numbers::pi, positive, stroke);
}

void EntityPainter::paintPoint(const Point& point, const Affine& t) {
    // Temporary points are construction aids and never printed.
    if (point.temporary != 0 || IsAuxiliary(point.common) || !Finite({point.x, point.y}))
        return;
    svg_.dot(t.apply({point.x, point.y}), pens_.pointRadius(point.common.lineColor),
             pens_.colour(point.common.lineColor));
}

void EntityPainter::paintText(const Text& text, const Affine& t) {
    if (IsAuxiliary(text.common) ||
        !Finite({text.startX, text.startY, text.width, text.height, text.spacing, text.angle}))
        return;
    if (paintPicture(text, t))
        return;
    if (!(text.height > 0) || text.height > kLargestTextHeight || text.text.empty())
        return;
    const double height = text.height;
    const double width = text.width > 0 ? text.width : height;
    const TextLayout layout = LayOutText(text.text, {width, height, text.spacing});
    if (layout.characters.empty())
        return;
    const std::string face = text::Cp932ToUtf8Lossy(text.fontName);
    // A vertical face sets the text down a column: the line of cells turned
    // a right angle clockwise from the text's angle.
    const bool vertical = IsVerticalFace(face);
    const double angle = (text.angle - (vertical ? 90 : 0)) * kDegree;
    const Vec2 along = t.applyLinear({std::cos(angle), std::sin(angle)});
    const Vec2 up = t.applyLinear({-std::sin(angle), std::cos(angle)});
    // Glyphs of the fonts are as wide as high (two-byte characters) or half
    // as wide; a text's width is that of a two-byte character.
    const double stretch = width / height;
    const Vec2 baseline = Add(t.apply({text.startX, text.startY}), Scaled(up, kDescent * height));
    const Affine frame = Frame(Scaled(along, stretch * layout.squeeze), Scaled(up, -1), baseline);
    const TextStyleBits bits = StyleOfTextType(text.textType);
    const std::string family = FontFamilyFor(face);
    const GlyphStyle textStyle{family, height, bits.bold, bits.italic,
                               pens_.colour(text.common.lineColor)};
    svg_.beginText(frame, textStyle);
    for (const PlacedCharacter& c : layout.characters) {
        const GlyphStyle style = StyleOf(c, textStyle, pens_);
        svg_.glyph(text::Cp932ToUtf8Lossy(c.cp932),
                   GlyphPlace(c, height, stretch, vertical && c.twoByte), style);
    }
    for (const TextRule& rule : layout.rules) {
        const double y = kDescent * height - rule.height;
        const uint32_t rgb = rule.penColour != 0
                                 ? pens_.colour(static_cast<uint16_t>(rule.penColour))
                                 : textStyle.rgb;
        svg_.textRule({rule.from / stretch, y}, {rule.to / stretch, y}, height * kRuleWidth, rgb);
    }
    svg_.endText();
}

bool EntityPainter::paintPicture(const Text& text, const Affine& t) {
    const std::optional<ImageTextPlacement> placement = ParseImageText(text.text);
    if (!placement)
        return false;
    const double angle = text.angle * kDegree;
    const Vec2 along = t.applyLinear({std::cos(angle), std::sin(angle)});
    const Vec2 up = t.applyLinear({-std::sin(angle), std::cos(angle)});
    const Vec2 corner = t.apply({text.startX, text.startY});
    const Vec2 top = Add(corner, Scaled(up, placement->height));
    const Affine frame =
        Frame(Scaled(along, placement->width), Scaled(up, -placement->height), top);
    if (pictures_.pictures) {
        if (std::optional<PictureData> picture = FindPicture(*placement, pictures_.folders)) {
            svg_.image(picture->mimeType, picture->bytes, frame);
            return true;
        }
    }
    const Vec2 corners[] = {top, frame.apply({1, 0}), frame.apply({1, 1}), corner};
    const Stroke stroke = pens_.stroke(text.common);
    svg_.outline(corners, stroke);
    svg_.line(corners[0], corners[2], stroke);
    svg_.line(corners[1], corners[3], stroke);
    if (pictures_.pictures) { // the file's name, so that the reader knows what is missing
        const double size = std::min(placement->height / 6, 5.0);
        const Affine labelFrame =
            Frame(Scaled(along, 1), Scaled(up, -1), Add(corner, Scaled(up, size * 0.5)));
        svg_.text(PictureLabel(*placement), labelFrame, FontFamilyFor(""), size, 0, false, false,
                  stroke.rgb);
    }
    return true;
}

void EntityPainter::paintDimension(const Dimension& dimension, const Affine& t) {
    paintLine(dimension.line, t);
    paintText(dimension.text, t);
    // An SXF dimension also carries its extension lines and the two points
    // that end them; its last two points are base points, never printed.
    if (!dimension.sxf || dimension.sxf->mode == 0)
        return;
    for (const Line& extension : dimension.sxf->extensionLines)
        paintLine(extension, t);
    paintPoint(dimension.sxf->points[0], t);
    paintPoint(dimension.sxf->points[1], t);
}

void EntityPainter::paintSolid(const Solid& solid, const Affine& t) {
    const double* c = solid.corners;
    if (IsAuxiliary(solid.common) || !Finite({c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]}))
        return;
    const SolidShape shape = ShapeOfSolid(solid, t);
    const uint32_t rgb = pens_.solidColour(solid.common, solid.rgb);
    switch (shape.kind) {
    case SolidKind::FourSided:
        svg_.polygon(shape.corners, rgb);
        break;
    case SolidKind::Round:
        if (!shape.steps.empty())
            svg_.filledPath(shape.steps, rgb);
        break;
    case SolidKind::Rim:
        if (!shape.steps.empty()) {
            Stroke stroke = pens_.stroke(solid.common);
            stroke.rgb = rgb;
            stroke.dashes = {};
            svg_.strokedPath(shape.steps, stroke);
        }
        break;
    }
}

void EntityPainter::paintBlock(const BlockInsert& insert, const Affine& t) {
    const auto found = blockByNumber_.find(insert.definitionNumber);
    if (found == blockByNumber_.end() || openBlocks_.size() >= kDeepestNesting ||
        !Finite({insert.x, insert.y, insert.scaleX, insert.scaleY, insert.angle}))
        return;
    const size_t definition = found->second;
    if (std::find(openBlocks_.begin(), openBlocks_.end(), definition) != openBlocks_.end())
        return; // a block that contains itself
    const Affine placed = t.after(Affine::translation(insert.x, insert.y))
                              .after(Affine::rotation(insert.angle))
                              .after(Affine::scaling(insert.scaleX, insert.scaleY));
    openBlocks_.push_back(definition);
    paint(blocks_[definition].entities, placed);
    openBlocks_.pop_back();
}

} // namespace torvane::render
