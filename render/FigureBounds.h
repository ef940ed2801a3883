// SPDX-License-Identifier: MIT
// The extent of a figure's entities, which have no paper to sit on.
#pragma once

#include "document/Document.h"
#include "render/Affine.h"

#include <span>

namespace torvane::render {

struct Bounds {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty = true;

    void include(Vec2 p);
};

// Corner points of lines, solids, texts, points and arcs (centre ± radius),
// through block insertions; nothing non-finite.
Bounds BoundsOf(const EntityStore& entities, std::span<const BlockDefinition> blocks);

} // namespace torvane::render
