// SPDX-License-Identifier: MIT
#include "formats/dxf/DxfExtents.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <vector>

namespace torvane::dxf {
namespace {

constexpr double kDegree = std::numbers::pi / 180;
constexpr size_t kDeepestNesting = 32;

bool Finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// p' = (a c; b d) p + (e, f)
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// The extents of block definitions in their own coordinates, each computed
// once; a definition that contains itself stops at the repeat.
class BlockExtents {
public:
    BlockExtents(std::span<const BlockDefinition> blocks,
                 const std::function<double(uint16_t)>& scaleOf)
        : blocks_(blocks), scaleOf_(scaleOf) {
        for (size_t i = 0; i < blocks.size(); ++i)
            byNumber_.try_emplace(blocks[i].number, i);
        done_.resize(blocks.size());
    }

    // A block's entities are in its own units; the drawing's own entities
    // at the scale of their layer group.
    Extents of(const EntityStore& store, bool topLevel) {
        Extents e;
        for (size_t i = 0; i < store.order.size(); ++i)
            addEntity(e, store, store.order[i], topLevel);
        return e;
    }

private:
    const Extents* ofDefinition(int32_t number) {
        const auto found = byNumber_.find(number);
        if (found == byNumber_.end())
            return nullptr;
        const size_t i = found->second;
        if (done_[i])
            return &*done_[i];
        if (std::find(open_.begin(), open_.end(), i) != open_.end() ||
            open_.size() >= kDeepestNesting)
            return nullptr;
        open_.push_back(i);
        Extents e = of(blocks_[i].entities, false);
        open_.pop_back();
        done_[i] = e;
        return &*done_[i];
    }

    double scale(const EntityAttributes& a, bool topLevel) {
        if (!topLevel)
            return 1;
        auto [it, added] = scales_.try_emplace(a.layerGroup, 1.0);
        if (added)
            it->second = scaleOf_(a.layerGroup);
        return it->second;
    }

    void addEntity(Extents& e, const EntityStore& s, const EntityRef& ref, bool topLevel) {
        const auto i = static_cast<size_t>(ref.index);
        double k = 1;
        switch (ref.kind) {
        case kLine:
            if (i < s.lines.size()) {
                const Line& l = s.lines[i];
                k = scale(l.common, topLevel);
                e.add(l.startX * k, l.startY * k);
                e.add(l.endX * k, l.endY * k);
            }
            break;
        case kArc:
            if (i < s.arcs.size()) {
                const Arc& a = s.arcs[i];
                k = scale(a.common, topLevel);
                const double r = std::abs(a.radius) * std::max(1.0, std::abs(a.flatness));
                e.add((a.centerX - r) * k, (a.centerY - r) * k);
                e.add((a.centerX + r) * k, (a.centerY + r) * k);
            }
            break;
        case kPoint:
            if (i < s.points.size()) {
                k = scale(s.points[i].common, topLevel);
                e.add(s.points[i].x * k, s.points[i].y * k);
            }
            break;
        case kText:
            if (i < s.texts.size())
                addText(e, s.texts[i], scale(s.texts[i].common, topLevel));
            break;
        case kDimension:
            if (i < s.dimensions.size()) {
                const Dimension& d = s.dimensions[i];
                k = scale(d.common, topLevel);
                e.add(d.line.startX * k, d.line.startY * k);
                e.add(d.line.endX * k, d.line.endY * k);
                addText(e, d.text, k);
            }
            break;
        case kSolid:
            if (i < s.solids.size()) {
                const double* c = s.solids[i].corners;
                k = scale(s.solids[i].common, topLevel);
                for (int j = 0; j < 4; ++j)
                    e.add(c[2 * j] * k, c[2 * j + 1] * k);
            }
            break;
        case kBlockInsert:
            if (i < s.blocks.size())
                addInsert(e, s.blocks[i], scale(s.blocks[i].common, topLevel));
            break;
        default:
            break;
        }
    }

    static void addText(Extents& e, const Text& t, double k) {
        const double angle = t.angle * kDegree;
        const double h = std::isfinite(t.height) ? t.height : 0;
        const double ux = -std::sin(angle) * h, uy = std::cos(angle) * h;
        e.add(t.startX * k, t.startY * k);
        e.add(t.endX * k, t.endY * k);
        e.add((t.startX + ux) * k, (t.startY + uy) * k);
        e.add((t.endX + ux) * k, (t.endY + uy) * k);
    }

    void addInsert(Extents& e, const BlockInsert& b, double k) {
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

    std::span<const BlockDefinition> blocks_;
    const std::function<double(uint16_t)>& scaleOf_;
    std::unordered_map<uint16_t, double> scales_;
    std::unordered_map<int32_t, size_t> byNumber_;
    std::vector<std::optional<Extents>> done_;
    std::vector<size_t> open_;
};

} // namespace

void Extents::add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
}

void Extents::add(const Extents& other) {
    if (other.empty())
        return;
    add(other.minX, other.minY);
    add(other.maxX, other.maxY);
}

Extents ExtentsOf(const EntityStore& entities, std::span<const BlockDefinition> blocks,
                  const std::function<double(uint16_t)>& scaleOf) {
    BlockExtents blockExtents(blocks, scaleOf);
    return blockExtents.of(entities, true);
}

} // namespace torvane::dxf
