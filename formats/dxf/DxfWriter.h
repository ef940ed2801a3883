// SPDX-License-Identifier: MIT
// The writer of one DXF drawing: what must be known before the first
// section (layers, line types, text styles, block names, handles, from the
// tables and a Survey of the entities), then the sections in file order.
// Sections are in DxfSections.cpp, entities in DxfEntities.cpp, texts in
// DxfText.cpp, pictures in DxfPictures.cpp, what comes before them in
// DxfPlan.cpp.
#pragma once

#include "document/Document.h"
#include "document/PenAppearance.h"
#include "formats/dxf/Dxf.h"
#include "formats/dxf/DxfOutput.h"
#include "formats/dxf/DxfSurvey.h"

#include <array>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace torvane::dxf {

// What the writer reads of a drawing or a figure besides its entities.
struct DrawingView {
    std::span<const LayerGroup> layerGroups;
    std::span<const Layer> layers; // empty for a figure: every layer shows
    int32_t writeLayerGroup = 0;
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

// One TEXT: its content, baseline start and fitted end on paper.
struct TextPiece {
    std::string content; // CP932, codes left out
    double x = 0, y = 0;
    double endX = 0, endY = 0; // the start again: not fitted
    double height = 0;
    double angle = 0; // radians
    double widthFactor = 1;
    CharacterLook look;
};

class DrawingWriter {
public:
    // `survey` has seen every entity of the drawing and its blocks.
    DrawingWriter(DxfOutput& out, const DrawingView& view, const Survey& survey,
                  const DxfOptions& options);

    // Writes the file; `writeEntities` writes the drawing's own entities
    // in their order, each through topLevel(), inside the ENTITIES section.
    void write(const std::function<void()>& writeEntities);

    // An entity of the drawing's own list, on its own layer at its layer
    // group's scale.
    template <class Entity> void topLevel(const Entity& e) { put(e, placementOf(e.common)); }
    void topLevel(const EntityStore& store, const EntityRef& ref);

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
    const std::string& styleOf(const StyleKey& key) const;
    Placement placementOf(const EntityAttributes& attributes) const;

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
    void block(std::string_view name, Handle record, Handle begin);
    void entities(const std::function<void()>& writeEntities);
    void objects();
    void dictionary(Handle handle, Handle owner);
    void groupObjects();

    // DxfEntities.cpp
    void put(const Line& e, const Placement& at) { line(e, at); }
    void put(const Arc& e, const Placement& at) { arc(e, at); }
    void put(const Point& e, const Placement& at) { point(e, at); }
    void put(const Text& e, const Placement& at);
    void put(const Dimension& e, const Placement& at) { dimension(e, at); }
    void put(const Solid& e, const Placement& at) { solid(e, at); }
    void put(const BlockInsert& e, const Placement& at) { insert(e, at); }
    void entity(const EntityStore& store, const EntityRef& ref, const Placement& at);
    void common(std::string_view kind, const EntityAttributes& attributes, const Placement& at,
                uint32_t rgb, bool stroked, Handle reactor = 0);
    void line(const Line& line, const Placement& at, Handle reactor = 0);
    void arc(const Arc& arc, const Placement& at);
    void point(const Point& point, const Placement& at, Handle reactor = 0);
    void dimension(const Dimension& dimension, const Placement& at);
    void solid(const Solid& solid, const Placement& at);
    void insert(const BlockInsert& insert, const Placement& at);
    Handle next() { return nextHandle_++; }

    // DxfText.cpp
    void text(const Text& text, const Placement& at, Handle reactor = 0);
    void textPiece(const Text& text, const TextPiece& piece, const Placement& at, Handle reactor);

    // DxfPictures.cpp: a picture text as an IMAGE, or the frame the render
    // draws for a missing picture; false when the text is no picture text.
    bool picture(const Text& text, const Placement& at);
    void image(const Text& text, const DxfPicture& found, double width, double height,
               const Placement& at);
    void pictureFrame(const Text& text, std::string_view name, double width, double height,
                      const Placement& at);
    void imageClasses();
    void imageObjects();

    DxfOutput& out_;
    const DrawingView& view_;
    const Survey& survey_;
    const DxfOptions& options_;
    PenAppearance pens_;

    std::array<std::string, kLayerSlots> layerNames_;
    std::array<bool, kLayerSlots> layerWritten_{};
    std::string layerZero_ = "0";
    std::map<StyleKey, std::string> styles_; // the name of each style
    std::vector<std::string> blockNames_;    // by definition index
    std::vector<Handle> blockRecords_;       // by definition index
    std::unordered_map<int32_t, size_t> blockByNumber_;
    std::vector<std::vector<size_t>> blockChildren_; // definitions each one inserts
    size_t currentBlock_ = 0; // the definition being written, when in a block

    // Handles fixed before the first section.
    struct Fixed {
        Handle vport, vportActive, ltype, ltByBlock, ltByLayer, ltContinuous, layer, layerZero,
            style, view, ucs, appid, appidAcad, dimstyle, dimstyleStandard, blockRecord, modelSpace,
            paperSpace, modelBegin, modelEnd, paperBegin, paperEnd, rootDictionary, groupDictionary,
            layoutDictionary, modelLayout, paperLayout, imageDictionary, imageVariables;
    } fixed_{};
    std::array<Handle, kLayerSlots> layerHandles_{};
    std::array<Handle, kLineTypeSlots> lineTypeHandles_{};
    std::array<std::string, kLineTypeSlots> lineTypeNames_; // "JW-n" of those written
    struct {
        uint32_t rgb = 0;
        int aci = 0;
        bool known = false;
    } lastColour_;
    struct {
        double width = 0;
        int lineweight = 0;
        bool known = false;
    } lastWidth_;
    std::map<std::string, Handle> styleHandles_; // by style name
    Handle nextHandle_ = 1;
    Handle handleSeed_ = 0;

    // Entities written together and selected together (a dimension's parts,
    // the pieces of a text), grouped once the entities are done.
    struct PartGroup {
        Handle group, first;
        uint32_t count;
        std::string_view description;
    };
    std::vector<PartGroup> groups_;

    // The picture files that IMAGEs show, in the order first shown.
    struct PictureFile {
        std::string fileName;  // CP932, as the IMAGEDEF names it
        std::string entryName; // its name in ACAD_IMAGE_DICT
        uint32_t width = 0, height = 0;
        Handle definition = 0;
        std::vector<Handle> reactors;
    };
    std::vector<PictureFile> pictureFiles_;
    std::unordered_map<std::string, size_t> pictureByFile_;
    std::vector<std::pair<Handle, Handle>> reactorOwners_; // IMAGEDEF_REACTOR, its IMAGE
};

} // namespace torvane::dxf
