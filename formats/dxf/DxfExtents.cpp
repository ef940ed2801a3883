// SPDX-License-Identifier: MIT
#include "formats/dxf/DxfExtents.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvane::dxf {
namespace {

// Converts text angles, which are in degrees. Insertion angles are used directly in cos and sin,
// as radians.
constexpr double kDegree = std::numbers::pi / 180;
// Caps the chain of definitions being computed at once. A deeper definition yields nothing, so its
// insertion adds no extent.
constexpr size_t kDeepestNesting = 32;

bool Finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// p' = (a c; b d) p + (e, f)
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

} // namespace

// The infinities of an empty Extents let the first finite point set all four bounds; non-finite
// points are ignored.
void Extents::add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
}

// Adding the two corners is enough, since each corner widens only its own sides.
void Extents::add(const Extents& other) {
    if (other.empty())
        return;
    add(other.minX, other.minY);
    add(other.maxX, other.maxY);
}

void AddExtents(Extents& e, const Line& l, double k) {
    e.add(l.startX * k, l.startY * k);
    e.add(l.endX * k, l.endY * k);
}

// The box is a square about the centre with half-side `radius` times the larger of 1 and
// |flatness|. That bounds the whole ellipse at any tilt, whatever the arc's span.
void AddExtents(Extents& e, const Arc& a, double k) {
    const double r = std::abs(a.radius) * std::max(1.0, std::abs(a.flatness));
    e.add((a.centerX - r) * k, (a.centerY - r) * k);
    e.add((a.centerX + r) * k, (a.centerY + r) * k);
}

void AddExtents(Extents& e, const Point& p, double k) {
    e.add(p.x * k, p.y * k);
}

// The baseline from start to end, and the same line moved up by the height, perpendicular to the
// text's direction. At angle 0 the offset is (0, h).
void AddExtents(Extents& e, const Text& t, double k) {
    const double angle = t.angle * kDegree;
    const double h = std::isfinite(t.height) ? t.height : 0;
    const double ux = -std::sin(angle) * h, uy = std::cos(angle) * h;
    e.add(t.startX * k, t.startY * k);
    e.add(t.endX * k, t.endY * k);
    e.add((t.startX + ux) * k, (t.startY + uy) * k);
    e.add((t.endX + ux) * k, (t.endY + uy) * k);
}

void AddExtents(Extents& e, const Dimension& d, double k) {
    AddExtents(e, d.line, k);
    AddExtents(e, d.text, k);
}

void AddExtents(Extents& e, const Solid& s, double k) {
    const double* c = s.corners;
    for (int j = 0; j < 4; ++j)
        e.add(c[2 * j] * k, c[2 * j + 1] * k);
}

// try_emplace keeps the first definition when two share a number.
BlockExtents::BlockExtents(std::span<const BlockDefinition> blocks) : blocks_(blocks) {
    for (size_t i = 0; i < blocks.size(); ++i)
        byNumber_.try_emplace(blocks[i].number, i);
    done_.resize(blocks.size());
}

// The block's box is placed by scale, rotation and offset; its four transformed corners bound the
// result.
void BlockExtents::addInsert(Extents& e, const BlockInsert& b, double k) {
    if (!Finite({b.x, b.y, b.scaleX, b.scaleY, b.angle}))
        return;
    const Extents* inner = ofDefinition(b.definitionNumber);
    if (!inner || inner->empty())
        return;
    const double cs = std::cos(b.angle), sn = std::sin(b.angle);
    const Transform t{cs * b.scaleX * k, sn * b.scaleX * k, -sn * b.scaleY * k,
                      cs * b.scaleY * k, b.x * k,           b.y * k};
    const double xs[] = {inner->minX, inner->maxX};
    const double ys[] = {inner->minY, inner->maxY};
    for (double x : xs)
        for (double y : ys)
            e.add(t.a * x + t.c * y + t.e, t.b * x + t.d * y + t.f);
}

// Memoised in `done_`. A definition reached again while it is still in `open_` returns null, so a
// self-insertion contributes nothing and the stored extent leaves it out.
const Extents* BlockExtents::ofDefinition(int32_t number) {
    const auto found = byNumber_.find(number);
    if (found == byNumber_.end())
        return nullptr;
    const size_t i = found->second;
    if (done_[i])
        return &*done_[i];
    if (std::find(open_.begin(), open_.end(), i) != open_.end() || open_.size() >= kDeepestNesting)
        return nullptr;
    open_.push_back(i);
    Extents e = of(blocks_[i].entities);
    open_.pop_back();
    done_[i] = e;
    return &*done_[i];
}

// A block's entities are in its own units.
Extents BlockExtents::of(const EntityStore& s) {
    Extents e;
    for (size_t i = 0; i < s.lines.size(); ++i)
        AddExtents(e, s.lines[i], 1);
    for (size_t i = 0; i < s.arcs.size(); ++i)
        AddExtents(e, s.arcs[i], 1);
    for (size_t i = 0; i < s.points.size(); ++i)
        AddExtents(e, s.points[i], 1);
    for (size_t i = 0; i < s.texts.size(); ++i)
        AddExtents(e, s.texts[i], 1);
    for (size_t i = 0; i < s.dimensions.size(); ++i)
        AddExtents(e, s.dimensions[i], 1);
    for (size_t i = 0; i < s.solids.size(); ++i)
        AddExtents(e, s.solids[i], 1);
    for (size_t i = 0; i < s.blocks.size(); ++i)
        addInsert(e, s.blocks[i], 1);
    return e;
}

} // namespace torvane::dxf
