// SPDX-License-Identifier: MIT
// What the DXF writer must know of a drawing's entities before its first
// section, gathered from each entity as it comes, so that the entities
// themselves need not be held: the layers that hold entities, the text
// styles the texts need, whether picture texts occur, how many handles the
// entities may take, and the drawing's extents.
#pragma once

#include "document/Document.h"
#include "document/TextLayout.h"
#include "formats/dxf/DxfExtents.h"

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace torvane::dxf {

inline constexpr int kLayerSlots = kLayerGroupCount * 16;

// The DXF layer slot of an entity: its layer group and layer.
size_t LayerSlotOf(const EntityAttributes& attributes);

// The drawing units per paper millimetre of a layer group: its scale, or 1
// in paper units and for a group without a usable scale.
double GroupScale(std::span<const LayerGroup> groups, uint16_t layerGroup, bool paperUnits);

// ＭＳ ゴシック (CP932), the face of "^\"" and of a text without a face.
inline constexpr std::string_view kGothicFace = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";

// A text style: the face its glyphs are drawn in (CP932) and its weight.
struct StyleKey {
    std::string face;
    bool bold = false;

    bool operator==(const StyleKey&) const = default;
    // Spelled out: the browser build's library has no three-way comparison
    // of strings to default one from.
    friend bool operator<(const StyleKey& a, const StyleKey& b) {
        return std::tie(a.face, a.bold) < std::tie(b.face, b.bold);
    }
};

// The style that the characters of `text` with `look` are written in: the
// text's face (a vertical face's upright twin, whose name lacks the "@"),
// Gothic for "^\"", bold from the text's type or "^!".
StyleKey StyleFor(const Text& text, const CharacterLook& look);

class Survey {
public:
    // `scaleOf` gives the drawing units per paper millimetre of a layer group.
    explicit Survey(std::function<double(uint16_t layerGroup)> scaleOf);

    // An entity of the drawing's own list.
    void add(const Line& e);
    void add(const Arc& e);
    void add(const Point& e);
    void add(const Text& e);
    void add(const Dimension& e);
    void add(const Solid& e);
    void add(const BlockInsert& e);

    // Adds the block definitions, once they are all known: then the facts
    // are complete, and `scaleOf` is let go.
    void finish(std::span<const BlockDefinition> blocks);

    const std::array<bool, kLayerSlots>& layersUsed() const { return layersUsed_; }
    const std::set<StyleKey>& styles() const { return styles_; }
    bool hasPictures() const { return hasPictures_; }
    // Handles that the entities and blocks may take at most.
    uint64_t handleBudget() const { return handleBudget_; }
    const Extents& extents() const { return extents_; }
    // Entities of the drawing's own list.
    uint64_t entityCount() const { return entityCount_; }

private:
    double scale(const EntityAttributes& a);
    void top(const EntityAttributes& a, uint64_t handles);
    // Notes the styles and pictures of a text (a dimension's is never a
    // picture); returns the handles that writing it may take at most.
    uint64_t text(const Text& t, bool mayBePicture = true);
    void blockEntities(const EntityStore& store);

    std::function<double(uint16_t)> scaleOf_;
    std::array<double, kLayerGroupCount> scales_{};
    std::array<bool, kLayerGroupCount> scaleKnown_{};
    std::array<bool, kLayerSlots> layersUsed_{};
    std::set<StyleKey> styles_;
    bool hasPictures_ = false;
    uint64_t handleBudget_ = 0;
    uint64_t entityCount_ = 0;
    Extents extents_;
    // The drawing's insertions with their scale, placed once the blocks are known.
    std::vector<std::pair<BlockInsert, double>> inserts_;
};

} // namespace torvane::dxf
