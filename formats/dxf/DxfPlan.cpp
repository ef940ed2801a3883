// SPDX-License-Identifier: MIT
// What the DXF writer settles before the first section: layer names and
// states, text styles, block names, the handles of the fixed objects.
#include "formats/dxf/DxfNames.h"
#include "formats/dxf/DxfWriter.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace torvane::dxf {

DrawingWriter::DrawingWriter(DxfOutput& out, const DrawingView& view, const Survey& survey,
                             const DxfOptions& options)
    : out_(out), view_(view), survey_(survey), options_(options), pens_(view.pens) {}

// plan() must come first, because the header, tables, blocks and objects use the names and handles
// it settles. The sections then follow in the order a DXF file holds them, and the EOF pair closes
// the file.
void DrawingWriter::write(const std::function<void()>& writeEntities) {
    plan();
    header();
    classes();
    tables();
    blocks();
    entities(writeEntities);
    objects();
    out_.text(0, "EOF");
}

void DrawingWriter::plan() {
    planLayers();
    planStyles();
    planBlocks();
    // Handles come last because they depend on which layers planLayers marks as written and on the
    // style names planStyles chooses.
    planHandles();
}

double DrawingWriter::groupScale(uint16_t layerGroup) const {
    return GroupScale(view_.layerGroups, layerGroup, options_.paperUnits);
}

// A slot is group * 16 + layer, so slot 37 is group 2, layer 5. The slot counts as shown when its
// group is out of range or the view has no layers at all.
bool DrawingWriter::layerHidden(size_t slot) const {
    // State 0 hides a layer or a whole group, but never the group and the
    // layer being written to, as Jw_cad shows them whatever their state.
    const size_t g = slot / 16, l = slot % 16;
    if (g >= view_.layerGroups.size() || view_.layers.empty())
        return false;
    const LayerGroup& group = view_.layerGroups[g];
    const bool groupHidden = group.state == 0 && int32_t(g) != view_.writeLayerGroup;
    // A slot beyond the layer list is never hidden by its own state, only by its group's state.
    const bool layerHidden = slot < view_.layers.size() && view_.layers[slot].state == 0 &&
                             int32_t(l) != group.writeLayer;
    return groupHidden || layerHidden;
}

bool DrawingWriter::layerLocked(size_t slot) const {
    // Protected layers and groups, and those shown for reference only (state 1).
    const size_t g = slot / 16;
    // A slot outside the groups or the layers is never locked.
    if (g >= view_.layerGroups.size() || slot >= view_.layers.size())
        return false;
    const LayerGroup& group = view_.layerGroups[g];
    const Layer& layer = view_.layers[slot];
    return group.protection != 0 || layer.protection != 0 || group.state == 1 || layer.state == 1;
}

Placement DrawingWriter::placementOf(const EntityAttributes& a) const {
    // The layer name is taken by address from layerNames_, so it stays valid only as long as this
    // writer.
    return Placement{fixed_.modelSpace, &layerNames_[LayerSlotOf(a)], groupScale(a.layerGroup),
                     false};
}

void DrawingWriter::planLayers() {
    // The layers that hold entities, and those that carry a name.
    layerWritten_ = survey_.layersUsed();
    for (size_t slot = 0; slot < kLayerSlots; ++slot) {
        const std::string_view own =
            slot < view_.layers.size() ? std::string_view(view_.layers[slot].name) : "";
        layerNames_[slot] = LayerName(int(slot / 16), int(slot % 16), own);
        // A bare name such as "0-1" is three characters long, so a longer name means the layer has
        // its own name. Such a layer is written even if it holds no entities.
        if (layerNames_[slot].size() > 3)
            layerWritten_[slot] = true;
    }
}

void DrawingWriter::planStyles() {
    std::set<std::string> taken{"Standard"};
    for (const StyleKey& key : survey_.styles()) {
        std::string name = SymbolName(key.face, "Standard");
        if (key.bold)
            name += " Bold";
        // A key with no face that is not bold keeps the plain name "Standard", shared with the
        // default style. Any other name is made unique: a face literally named "Standard" becomes
        // "Standard(2)", and a second face that cleans to "Mincho" becomes "Mincho(2)".
        if (name != "Standard" || !key.face.empty()) {
            const std::string base = name;
            for (int n = 2; taken.count(name) != 0; ++n)
                name = base + "(" + std::to_string(n) + ")";
        }
        taken.insert(name);
        styles_.emplace(key, name);
    }
}

const std::string& DrawingWriter::styleOf(const StyleKey& key) const {
    // A key that was never planned falls back to the default style. The string is static, so the
    // returned reference stays valid.
    static const std::string kStandard = "Standard";
    const auto found = styles_.find(key);
    return found == styles_.end() ? kStandard : found->second;
}

void DrawingWriter::planBlocks() {
    const size_t count = view_.blocks.size();
    std::set<std::string> taken{"*Model_Space", "*Paper_Space"};
    for (size_t i = 0; i < count; ++i) {
        const BlockDefinition& b = view_.blocks[i];
        // When two definitions share a number, the first one keeps it.
        blockByNumber_.try_emplace(b.number, i);
        // A name that a symbol may not have, or one taken already, is made
        // unique by the definition's number.
        std::string name = SymbolName(b.name, "");
        // A name that cleans to nothing becomes "BLOCK" and the definition's number, for example
        // "BLOCK12".
        if (name.empty() || name[0] == '*')
            name = "BLOCK" + std::to_string(b.number);
        // A name already taken gets a suffix, so a second "door" becomes "door(2)".
        for (int n = 2; taken.count(name) != 0; ++n)
            name = SymbolName(b.name, "BLOCK") + "(" + std::to_string(n) + ")";
        taken.insert(name);
        blockNames_.push_back(std::move(name));
    }
    blockChildren_.resize(count);
    // For each definition, the indices of the definitions its own block entities insert, sorted
    // and without repeats. insertAllowed walks these lists.
    for (size_t i = 0; i < count; ++i) {
        const EntityStore& s = view_.blocks[i].entities;
        for (size_t j = 0; j < s.blocks.size(); ++j) {
            const auto found = blockByNumber_.find(s.blocks[j].definitionNumber);
            if (found != blockByNumber_.end())
                blockChildren_[i].push_back(found->second);
        }
        std::sort(blockChildren_[i].begin(), blockChildren_[i].end());
        blockChildren_[i].erase(std::unique(blockChildren_[i].begin(), blockChildren_[i].end()),
                                blockChildren_[i].end());
    }
}

// A depth-first walk from `inserted` through the definitions it inserts. If A inserts B, then
// inserting B into A reaches A and is refused. Inserting a block into itself is refused at once.
bool DrawingWriter::insertAllowed(size_t inserted, size_t owner) const {
    // Not when `owner` can be reached from `inserted`.
    std::vector<bool> seen(view_.blocks.size());
    std::vector<size_t> open{inserted};
    while (!open.empty()) {
        const size_t at = open.back();
        open.pop_back();
        if (at == owner)
            return false;
        // Marking visited definitions keeps a cycle among other blocks from making the walk loop
        // forever.
        if (seen[at])
            continue;
        seen[at] = true;
        for (size_t child : blockChildren_[at])
            open.push_back(child);
    }
    return true;
}

void DrawingWriter::planHandles() {
    Fixed& f = fixed_;
    // Handles are given out in a fixed order, so the same drawing always gets the same handles.
    for (Handle* h : {&f.vport,
                      &f.vportActive,
                      &f.ltype,
                      &f.ltByBlock,
                      &f.ltByLayer,
                      &f.ltContinuous,
                      &f.layer,
                      &f.layerZero,
                      &f.style,
                      &f.view,
                      &f.ucs,
                      &f.appid,
                      &f.appidAcad,
                      &f.dimstyle,
                      &f.dimstyleStandard,
                      &f.blockRecord,
                      &f.modelSpace,
                      &f.paperSpace,
                      &f.modelBegin,
                      &f.modelEnd,
                      &f.paperBegin,
                      &f.paperEnd,
                      &f.rootDictionary,
                      &f.groupDictionary,
                      &f.layoutDictionary,
                      &f.modelLayout,
                      &f.paperLayout})
        *h = next();
    // The image dictionary and the raster variables get handles only when the drawing has
    // pictures.
    if (survey_.hasPictures()) {
        f.imageDictionary = next();
        f.imageVariables = next();
    }
    for (size_t slot = 0; slot < kLayerSlots; ++slot)
        if (layerWritten_[slot])
            layerHandles_[slot] = next();
    // Only line types with dashes get a handle and a name such as "JW-3". The others are left
    // without a table entry.
    for (int type = 0; type < kLineTypeSlots; ++type)
        if (!pens_.dashes(uint8_t(type)).empty()) {
            lineTypeHandles_[size_t(type)] = next();
            lineTypeNames_[size_t(type)] = "JW-" + std::to_string(type);
        }
    // Style handles are keyed by name, so keys that share a name share one handle. "Standard"
    // always gets a handle, even when no key uses it.
    for (const auto& [key, name] : styles_)
        styleHandles_.try_emplace(name, 0);
    styleHandles_.try_emplace("Standard", 0);
    for (auto& [name, handle] : styleHandles_)
        handle = next();
    for (size_t i = 0; i < view_.blocks.size(); ++i)
        blockRecords_.push_back(next());
    // Each written entity takes a bounded number of handles, so the seed
    // is known before the entities are written.
    handleSeed_ = nextHandle_ + survey_.handleBudget() + 1;
}

} // namespace torvane::dxf
