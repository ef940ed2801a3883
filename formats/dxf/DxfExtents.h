// SPDX-License-Identifier: MIT
// The extent of a drawing in the DXF's units, for the header: every written
// entity's defining points, arcs by their whole ellipse, insertions by the
// extent of their block placed as they place it.
#pragma once

#include "document/Document.h"

#include <functional>
#include <limits>
#include <span>

namespace torvane::dxf {

struct Extents {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    bool empty() const { return !(minX <= maxX); }
    void add(double x, double y);
    void add(const Extents& other);
};

// `scaleOf` gives the drawing units per paper millimetre of a top-level
// entity's layer group.
Extents ExtentsOf(const EntityStore& entities, std::span<const BlockDefinition> blocks,
                  const std::function<double(uint16_t layerGroup)>& scaleOf);

} // namespace torvane::dxf
