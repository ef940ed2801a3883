// SPDX-License-Identifier: MIT
// The extent of a drawing in the DXF's units, for the header: every written
// entity's defining points, arcs by their whole ellipse, insertions by the
// extent of their block placed as they place it.
#pragma once

#include "document/Document.h"

#include <limits>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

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

// An entity's defining points, `scale` drawing units per paper millimetre.
void AddExtents(Extents& e, const Line& line, double scale);
void AddExtents(Extents& e, const Arc& arc, double scale);
void AddExtents(Extents& e, const Point& point, double scale);
void AddExtents(Extents& e, const Text& text, double scale);
void AddExtents(Extents& e, const Dimension& dimension, double scale);
void AddExtents(Extents& e, const Solid& solid, double scale);

// The extents of block definitions in their own coordinates, each computed
// once when first asked for; a definition that contains itself stops at the
// repeat.
class BlockExtents {
public:
    explicit BlockExtents(std::span<const BlockDefinition> blocks);

    // The block of the insertion placed as it places it, at `scale`.
    void addInsert(Extents& e, const BlockInsert& insert, double scale);

private:
    const Extents* ofDefinition(int32_t number);
    Extents of(const EntityStore& store);

    std::span<const BlockDefinition> blocks_;
    std::unordered_map<int32_t, size_t> byNumber_;
    std::vector<std::optional<Extents>> done_;
    std::vector<size_t> open_;
};

} // namespace torvane::dxf
