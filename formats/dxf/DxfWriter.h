// SPDX-License-Identifier: MIT
// The writer of one DXF drawing: what must be known before the first
// section (layers, line types, text styles, block names, extents), then the
// sections in file order. Sections are in DxfSections.cpp, entities in
// DxfEntities.cpp, what comes before them in DxfPlan.cpp.
#pragma once

#include "document/Document.h"
#include "formats/dxf/Dxf.h"
#include "formats/dxf/DxfExtents.h"
#include "formats/dxf/DxfOutput.h"
#include "document/PenAppearance.h"

#include <array>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace torvane::dxf {

// What the writer reads of a drawing or a figure.
struct DrawingView {
    std::span<const LayerGroup> layerGroups;
    std::span<const Layer> layers; // empty for a figure: every layer shows
    int32_t writeLayerGroup = 0;
    const EntityStore& entities;
    std::span<const BlockDefinition> blocks;
    PenTables pens;
};

// Where an entity is written: the block record that owns it, its DXF layer
// and the drawing units per paper millimetre.
struct Placement {
    Handle owner = 0;
    const std::string* layer = nullptr;
    double scale = 1;
    bool inBlock = false;
};

inline constexpr int kLayerSlots = kLayerGroupCount * 16;

class DrawingWriter {
public:
    DrawingWriter(DxfOutput& out, const DrawingView& view, const DxfOptions& options);
    void write();

private:
    // DxfPlan.cpp
    void plan();
    void planLayers();
    void planStyles();
    void planBlocks();
    void planHandles();
    double groupScale(uint16_t layerGroup) const;
    bool layerHidden(size_t slot) const;
    bool layerLocked(size_t slot) const;
    // Whether an insertion of definition `inserted` inside definition
    // `owner` may be written: not when it would make a block contain itself.
    bool insertAllowed(size_t inserted, size_t owner) const;
    const std::string& styleOf(const std::string& fontName) const;

    // DxfSections.cpp
    void header();
    void classes();
    void tables();
    void vportTable();
    void lineTypeTable();
    void layerTable();
    void styleTable();
    void emptyTable(std::string_view name);
    void appIdTable();
    void dimStyleTable();
    void blockRecordTable();
    void beginTable(std::string_view name, Handle handle, size_t count);
    void record(std::string_view kind, Handle handle, Handle table, std::string_view subclass);
    void blocks();
    void block(std::string_view name, Handle record, Handle begin, Handle end);
    void entities();
    void objects();

    // DxfEntities.cpp
    void entity(const EntityStore& store, const EntityRef& ref, const Placement& at);
    void common(std::string_view kind, const EntityAttributes& attributes, const Placement& at,
                uint32_t rgb, bool stroked, Handle reactor = 0);
    void line(const Line& line, const Placement& at, Handle reactor = 0);
    void arc(const Arc& arc, const Placement& at);
    void point(const Point& point, const Placement& at, Handle reactor = 0);
    void text(const Text& text, const Placement& at, Handle reactor = 0);
    bool imageFrame(const Text& text, const Placement& at, Handle reactor);
    void dimension(const Dimension& dimension, const Placement& at);
    void solid(const Solid& solid, const Placement& at);
    void insert(const BlockInsert& insert, const Placement& at);
    Handle next() { return nextHandle_++; }

    DxfOutput& out_;
    const DrawingView& view_;
    DxfOptions options_;
    PenAppearance pens_;

    std::array<std::string, kLayerSlots> layerNames_;
    std::array<bool, kLayerSlots> layerWritten_{};
    std::string layerZero_ = "0";
    std::map<std::string, std::string> styles_; // font name -> style name
    std::vector<std::string> blockNames_;       // by definition index
    std::vector<Handle> blockRecords_;          // by definition index
    std::unordered_map<int32_t, size_t> blockByNumber_;
    std::vector<std::vector<size_t>> blockChildren_; // definitions each one inserts
    size_t currentBlock_ = 0; // the definition being written, when in a block
    Extents extents_;

    // Handles fixed before the first section.
    struct Fixed {
        Handle vport, vportActive, ltype, ltByBlock, ltByLayer, ltContinuous, layer, layerZero,
            style, view, ucs, appid, appidAcad, dimstyle, dimstyleStandard, blockRecord, modelSpace,
            paperSpace, modelBegin, modelEnd, paperBegin, paperEnd, rootDictionary, groupDictionary,
            layoutDictionary, modelLayout, paperLayout;
    } fixed_{};
    std::array<Handle, kLayerSlots> layerHandles_{};
    std::array<Handle, kLineTypeSlots> lineTypeHandles_{};
    std::map<std::string, Handle> styleHandles_;
    Handle nextHandle_ = 1;
    Handle handleSeed_ = 0;

    // A dimension's parts written together, grouped once the entities are done.
    struct PartGroup {
        Handle group, first;
        uint32_t count;
    };
    std::vector<PartGroup> groups_;
};

} // namespace torvane::dxf
