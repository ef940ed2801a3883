// SPDX-License-Identifier: MIT
#include "render/FigureBounds.h"

#include "render/SolidShapes.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace torvane::render {
namespace {

// Deepest chain of block insertions followed; anything nested deeper adds nothing to the bounds.
constexpr size_t kDeepestNesting = 32;

class BoundsWalk {
public:
    explicit BoundsWalk(std::span<const BlockDefinition> blocks) : blocks_(blocks) {
        for (size_t i = 0; i < blocks.size(); ++i)
            byNumber_.try_emplace(blocks[i].number, i);
    }

    void walk(const EntityStore& e, const Affine& t) {
        // Every point is taken through `t` before it widens the bounds, so points inside blocks
        // land in figure coordinates.
        auto add = [&](double x, double y) { bounds.include(t.apply({x, y})); };
        for (size_t i = 0; i < e.lines.size(); ++i)
            add(e.lines[i].startX, e.lines[i].startY), add(e.lines[i].endX, e.lines[i].endY);
        // An arc adds the corners of the square around its whole circle, whatever its sweep. For
        // example, centre (10, 0) with radius 5 adds (5, -5) and (15, 5).
        for (size_t i = 0; i < e.arcs.size(); ++i) {
            const Arc& a = e.arcs[i];
            add(a.centerX - a.radius, a.centerY - a.radius);
            add(a.centerX + a.radius, a.centerY + a.radius);
        }
        for (size_t i = 0; i < e.points.size(); ++i)
            add(e.points[i].x, e.points[i].y);
        for (size_t i = 0; i < e.texts.size(); ++i)
            add(e.texts[i].startX, e.texts[i].startY), add(e.texts[i].endX, e.texts[i].endY);
        for (size_t i = 0; i < e.dimensions.size(); ++i) {
            const Line& l = e.dimensions[i].line;
            add(l.startX, l.startY), add(l.endX, l.endY);
        }
        for (size_t i = 0; i < e.solids.size(); ++i) {
            const double* v = e.solids[i].corners;
            // v[2] is the radius and v[3] the flatness. Reaching |radius| × max(1, |flatness|)
            // both ways covers either axis at any tilt: radius 4 with flatness 3 gives a reach of
            // 12.
            if (IsRoundSolid(e.solids[i])) { // centre and radius, flattened or not
                const double reach = std::abs(v[2]) * std::max(1.0, std::abs(v[3]));
                add(v[0] - reach, v[1] - reach), add(v[0] + reach, v[1] + reach);
                continue;
            }
            for (int c = 0; c < 8; c += 2)
                add(v[c], v[c + 1]);
        }
        for (size_t i = 0; i < e.blocks.size(); ++i)
            walkBlock(e.blocks[i], t);
    }

    Bounds bounds;

private:
    // Skips an unknown definition, nesting past the limit, or a definition already open above this
    // one, which would recurse forever.
    void walkBlock(const BlockInsert& b, const Affine& t) {
        const auto found = byNumber_.find(b.definitionNumber);
        if (found == byNumber_.end() || open_.size() >= kDeepestNesting ||
            std::find(open_.begin(), open_.end(), found->second) != open_.end())
            return;
        // The insertion scales first, then rotates, then moves to (x, y), and only then applies
        // the outer transform.
        const Affine placed = t.after(Affine::translation(b.x, b.y))
                                  .after(Affine::rotation(b.angle))
                                  .after(Affine::scaling(b.scaleX, b.scaleY));
        // Pushing before the walk and popping after lets sibling insertions reuse the same
        // definition; only its own descendants are stopped.
        open_.push_back(found->second);
        walk(blocks_[found->second].entities, placed);
        open_.pop_back();
    }

    std::span<const BlockDefinition> blocks_;
    std::unordered_map<int32_t, size_t> byNumber_;
    std::vector<size_t> open_;
};

} // namespace

void Bounds::include(Vec2 p) {
    // A NaN or infinite point is dropped so that it cannot spread into min or max.
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return;
    // The first finite point sets all four limits.
    if (empty) {
        minX = maxX = p.x;
        minY = maxY = p.y;
        empty = false;
        return;
    }
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
}

Bounds BoundsOf(const EntityStore& entities, std::span<const BlockDefinition> blocks) {
    // Starts from the identity transform. The result stays empty when no finite point was found.
    BoundsWalk walk(blocks);
    walk.walk(entities, Affine{});
    return walk.bounds;
}

} // namespace torvane::render
