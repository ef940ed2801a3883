// SPDX-License-Identifier: MIT
// Draws the entities of a drawing or figure onto an SvgWriter: each kind as it
// shows on paper, block insertions expanded through their transforms.
#pragma once

#include "document/Document.h"
#include "render/Affine.h"
#include "render/PenStyles.h"
#include "render/SvgWriter.h"

#include <filesystem>
#include <span>
#include <unordered_map>
#include <vector>

namespace torvane::render {

// Which layers are shown: a drawing's layer states (0 hides a layer or a
// whole layer group, but never the one being written to); a figure shows all.
struct LayerVisibility {
    std::vector<bool> hidden; // 16 per layer group, group-major; empty shows all

    static LayerVisibility of(const JwwDocument& doc);
    bool shows(const EntityAttributes& attributes) const;
};

// Pictures of image texts: drawn from files in `folders` when `pictures` is
// on; otherwise, and where no file is found, a frame takes their place.
struct PictureOptions {
    bool pictures = true;
    std::span<const std::filesystem::path> folders;
};

class EntityPainter {
public:
    EntityPainter(SvgWriter& svg, const PenStyles& pens, const LayerVisibility& layers,
                  std::span<const BlockDefinition> blocks, const PictureOptions& pictures);

    // Draws `entities` through `toPaper` (drawing coordinates to paper).
    void paint(const EntityStore& entities, const Affine& toPaper);

private:
    void paintEntity(const EntityStore& entities, const EntityRef& ref, const Affine& t);
    void paintLine(const Line& line, const Affine& t);
    void paintArc(const Arc& arc, const Affine& t);
    void paintPoint(const Point& point, const Affine& t);
    void paintText(const Text& text, const Affine& t);
    void paintDimension(const Dimension& dimension, const Affine& t);
    void paintSolid(const Solid& solid, const Affine& t);
    void paintBlock(const BlockInsert& insert, const Affine& t);
    bool paintPicture(const Text& text, const Affine& t);

    SvgWriter& svg_;
    const PenStyles& pens_;
    const LayerVisibility& layers_;
    std::span<const BlockDefinition> blocks_;
    PictureOptions pictures_;
    std::unordered_map<int32_t, size_t> blockByNumber_;
    std::vector<size_t> openBlocks_; // definitions being drawn, to stop at cycles
};

} // namespace torvane::render
