// SPDX-License-Identifier: MIT
// The sections of the DXF file in their order: header, classes, tables,
// blocks, entities, objects.
#include "formats/dxf/DxfColours.h"
#include "formats/dxf/DxfWriter.h"

#include <numeric>

namespace torvane::dxf {
namespace {

constexpr int kInsUnitsMillimetres = 4;
constexpr int kLayerLocked = 4;
constexpr int kLineweightDefault = -3;
// The flags of a style's face: the character set in the second byte, bold.
constexpr int64_t kShiftJisCharset = 128 << 8;
constexpr int64_t kBoldFace = 0x2000000;

// Windows' own Japanese faces; a face of Jw_cad's that names neither is
// drawn in the Gothic one, as the render draws it in IPA Gothic.
std::string_view FontFileFor(std::string_view face) {
    const bool mincho = face.find("\x96\xbe\x92\xa9") != std::string_view::npos || // 明朝
                        face.find("Mincho") != std::string_view::npos;
    return mincho ? "msmincho.ttc" : "msgothic.ttc";
}

} // namespace

// Written first, so handleSeed_ must already be set here: $HANDSEED has to lie above every handle
// the later sections write. The code page tells readers that text strings are CP932, as the style
// faces are.
void DrawingWriter::header() {
    out_.text(0, "SECTION");
    out_.text(2, "HEADER");
    out_.text(9, "$ACADVER");
    out_.text(1, "AC1015");
    out_.text(9, "$DWGCODEPAGE");
    out_.text(3, "ANSI_932");
    out_.text(9, "$INSBASE");
    out_.point(10, 0, 0);
    // An empty survey gives a zero box at the origin for both extents and limits, rather than
    // whatever an empty Extents holds.
    const Extents e = survey_.extents().empty() ? Extents{0, 0, 0, 0} : survey_.extents();
    out_.text(9, "$EXTMIN");
    out_.point(10, e.minX, e.minY);
    out_.text(9, "$EXTMAX");
    out_.point(10, e.maxX, e.maxY);
    out_.text(9, "$LIMMIN");
    out_.point(10, e.minX, e.minY);
    out_.text(9, "$LIMMAX");
    out_.point(10, e.maxX, e.maxY);
    out_.text(9, "$LTSCALE");
    out_.real(40, 1);
    out_.text(9, "$PSLTSCALE");
    out_.integer(70, 0);
    out_.text(9, "$LWDISPLAY");
    out_.integer(290, 1);
    out_.text(9, "$MEASUREMENT");
    out_.integer(70, 1);
    out_.text(9, "$INSUNITS");
    out_.integer(70, kInsUnitsMillimetres);
    out_.text(9, "$TEXTSTYLE");
    out_.text(7, "Standard");
    out_.text(9, "$CLAYER");
    out_.text(8, "0");
    out_.text(9, "$HANDSEED");
    out_.handle(5, handleSeed_);
    out_.text(0, "ENDSEC");
}

// Image classes appear under the same hasPictures() test that objects() uses for the image
// dictionaries, so the two stay in step.
void DrawingWriter::classes() {
    out_.text(0, "SECTION");
    out_.text(2, "CLASSES");
    if (survey_.hasPictures())
        imageClasses();
    out_.text(0, "ENDSEC");
}

// Each helper writes its own TABLE to ENDTAB, and the count each declares must match the records
// it then writes.
void DrawingWriter::tables() {
    out_.text(0, "SECTION");
    out_.text(2, "TABLES");
    vportTable();
    lineTypeTable();
    layerTable();
    styleTable();
    emptyTable("VIEW");
    emptyTable("UCS");
    appIdTable();
    dimStyleTable();
    blockRecordTable();
    out_.text(0, "ENDSEC");
}

// The count in code 70 comes from the caller; each table helper computes it from the same arrays
// it then loops over. Tables have no owner, hence 330 of 0.
void DrawingWriter::beginTable(std::string_view name, Handle handle, size_t count) {
    out_.text(0, "TABLE");
    out_.text(2, name);
    out_.handle(5, handle);
    out_.handle(330, 0);
    out_.text(100, "AcDbSymbolTable");
    out_.integer(70, static_cast<int64_t>(count));
}

// Opens a record with its kind, its own handle, its owning table, then both subclass markers.
// DIMSTYLE records carry their handle in code 105 rather than 5, as DXF has it.
void DrawingWriter::record(std::string_view kind, Handle handle, Handle table,
                           std::string_view subclass) {
    out_.text(0, kind);
    out_.handle(kind == "DIMSTYLE" ? 105 : 5, handle);
    out_.handle(330, table);
    out_.text(100, "AcDbSymbolTableRecord");
    out_.text(100, subclass);
}

void DrawingWriter::emptyTable(std::string_view name) {
    // Any name other than VIEW takes the UCS handle; both tables are written with no records.
    beginTable(name, name == "VIEW" ? fixed_.view : fixed_.ucs, 0);
    out_.text(0, "ENDTAB");
}

void DrawingWriter::vportTable() {
    beginTable("VPORT", fixed_.vport, 1);
    // A single *Active viewport, looking at the middle of the drawing.
    record("VPORT", fixed_.vportActive, fixed_.vport, "AcDbViewportTableRecord");
    out_.text(2, "*Active");
    out_.integer(70, 0);
    out_.point(10, 0, 0);
    out_.point(11, 1, 1);
    // With no extents the view centres on 50,50 with height 110. Example: extents 0..200 by 0..100
    // give centre 100,50, view height 110 and aspect ratio 2.
    const Extents e = survey_.extents().empty() ? Extents{0, 0, 100, 100} : survey_.extents();
    out_.point(12, (e.minX + e.maxX) / 2, (e.minY + e.maxY) / 2);
    out_.point(13, 0, 0);
    out_.point(14, 10, 10);
    out_.point(15, 10, 10);
    out_.point(16, 0, 0, 1);
    out_.point(17, 0, 0, 0);
    // The height gets a tenth more room, and is at least 1 before that, so a flat drawing still
    // has a view.
    out_.real(40, std::max(e.maxY - e.minY, 1.0) * 1.1);
    // Aspect ratio is width over height; the 1e-9 keeps a zero height from dividing by zero, and
    // the 0.1 floor keeps a vertical line's ratio above zero.
    out_.real(41, std::max((e.maxX - e.minX) / std::max(e.maxY - e.minY, 1e-9), 0.1));
    out_.real(42, 50);
    out_.text(0, "ENDTAB");
}

void DrawingWriter::lineTypeTable() {
    // Three fixed types (ByBlock, ByLayer, Continuous) plus each slot given a nonzero handle,
    // matching the records written below.
    size_t count = 3;
    for (Handle h : lineTypeHandles_)
        count += h != 0;
    beginTable("LTYPE", fixed_.ltype, count);
    // Records without a pattern: 72 is always 65, the alignment code, with no elements and zero
    // total length.
    auto solid = [this](Handle handle, std::string_view name, std::string_view description) {
        record("LTYPE", handle, fixed_.ltype, "AcDbLinetypeTableRecord");
        out_.text(2, name);
        out_.integer(70, 0);
        out_.text(3, description);
        out_.integer(72, 65);
        out_.integer(73, 0);
        out_.real(40, 0);
    };
    solid(fixed_.ltByBlock, "ByBlock", "");
    solid(fixed_.ltByLayer, "ByLayer", "");
    solid(fixed_.ltContinuous, "Continuous", "Solid line");
    // Slots with handle 0 are skipped; the others are written in slot order under their planned
    // names.
    for (int type = 0; type < kLineTypeSlots; ++type) {
        const Handle handle = lineTypeHandles_[size_t(type)];
        if (handle == 0)
            continue;
        // Lengths in paper millimetres: dashes positive, gaps negative.
        const std::span<const double> dashes = pens_.dashes(uint8_t(type));
        record("LTYPE", handle, fixed_.ltype, "AcDbLinetypeTableRecord");
        out_.text(2, lineTypeNames_[size_t(type)]);
        out_.integer(70, 0);
        out_.text(3, "Jw_cad line type " + std::to_string(type));
        out_.integer(72, 65);
        out_.integer(73, static_cast<int64_t>(dashes.size()));
        // The pattern length is the sum of the lengths before gaps are negated; e.g. dashes {2, 1}
        // write 73 as 2, 40 as 3, then 49 values 2 and -1.
        out_.real(40, std::accumulate(dashes.begin(), dashes.end(), 0.0));
        for (size_t i = 0; i < dashes.size(); ++i) {
            // Even entries are dashes and odd ones gaps, so odd entries are negated; each element
            // has 74 of 0, a plain element with no shape or text.
            out_.real(49, i % 2 == 0 ? dashes[i] : -dashes[i]);
            out_.integer(74, 0);
        }
    }
    out_.text(0, "ENDTAB");
}

void DrawingWriter::layerTable() {
    // Layer 0 plus each written slot, matching the records below.
    size_t count = 1;
    for (bool written : layerWritten_)
        count += written;
    beginTable("LAYER", fixed_.layer, count);
    auto layer = [this](Handle handle, const std::string& name, bool hidden, bool locked) {
        record("LAYER", handle, fixed_.layer, "AcDbLayerTableRecord");
        out_.text(2, name);
        out_.integer(70, locked ? kLayerLocked : 0);
        // A negative colour turns the layer off.
        out_.integer(62, hidden ? -kAciForeground : kAciForeground);
        out_.text(6, "Continuous");
        out_.integer(370, kLineweightDefault);
    };
    // Layer 0 comes first, shown and unlocked, whatever layer slots are in use.
    layer(fixed_.layerZero, layerZero_, false, false);
    // Other layers follow in slot order with their planned handle and name; visibility and lock
    // come from layerHidden and layerLocked of the same slot.
    for (size_t slot = 0; slot < kLayerSlots; ++slot)
        if (layerWritten_[slot])
            layer(layerHandles_[slot], layerNames_[slot], layerHidden(slot), layerLocked(slot));
    out_.text(0, "ENDTAB");
}

void DrawingWriter::styleTable() {
    // One record per entry of styleHandles_, in the map's name order.
    beginTable("STYLE", fixed_.style, styleHandles_.size());
    // styles_ maps key to name; it is reversed here so each name finds its key. try_emplace keeps
    // the first key met if two keys share a name.
    std::map<std::string, StyleKey> keys; // by style name
    for (const auto& [key, name] : styles_)
        keys.try_emplace(name, key);
    for (const auto& [name, handle] : styleHandles_) {
        // For a name with no entry, operator[] yields a default key (empty face, not bold), which
        // gets the Gothic file and no extended data.
        const StyleKey& key = keys[name];
        record("STYLE", handle, fixed_.style, "AcDbTextStyleTableRecord");
        out_.text(2, name);
        out_.integer(70, 0);
        out_.real(40, 0);
        out_.real(41, 1);
        out_.real(50, 0);
        out_.integer(71, 0);
        out_.real(42, 2.5);
        // Code 3 names the font file; code 4, the big-font file, stays empty.
        out_.text(3, FontFileFor(key.face));
        out_.text(4, "");
        // Extended data under ACAD, the application registered in appIdTable, carries the face
        // name and its flags; a style with an empty face that is not bold goes without it.
        if (!key.face.empty() || key.bold) {
            // The face itself, for programs that look fonts up by name, with
            // its character set and weight.
            out_.text(1001, "ACAD");
            out_.text(1000, key.face.empty() ? kGothicFace : std::string_view(key.face));
            out_.integer(1071, kShiftJisCharset | (key.bold ? kBoldFace : 0));
        }
    }
    out_.text(0, "ENDTAB");
}

void DrawingWriter::appIdTable() {
    beginTable("APPID", fixed_.appid, 1);
    record("APPID", fixed_.appidAcad, fixed_.appid, "AcDbRegAppTableRecord");
    out_.text(2, "ACAD");
    out_.integer(70, 0);
    out_.text(0, "ENDTAB");
}

void DrawingWriter::dimStyleTable() {
    // Only the Standard dimension style; the extra AcDbDimStyleTable marker follows the common
    // table header.
    beginTable("DIMSTYLE", fixed_.dimstyle, 1);
    out_.text(100, "AcDbDimStyleTable");
    record("DIMSTYLE", fixed_.dimstyleStandard, fixed_.dimstyle, "AcDbDimStyleTableRecord");
    out_.text(2, "Standard");
    out_.integer(70, 0);
    out_.text(0, "ENDTAB");
}

void DrawingWriter::blockRecordTable() {
    // Model and paper space plus one record per block definition.
    beginTable("BLOCK_RECORD", fixed_.blockRecord, 2 + blockRecords_.size());
    auto entry = [this](Handle handle, std::string_view name, Handle layout) {
        record("BLOCK_RECORD", handle, fixed_.blockRecord, "AcDbBlockTableRecord");
        out_.text(2, name);
        // Code 340 points at the record's layout; user blocks have none, so they write 0.
        out_.handle(340, layout);
    };
    entry(fixed_.modelSpace, "*Model_Space", fixed_.modelLayout);
    entry(fixed_.paperSpace, "*Paper_Space", fixed_.paperLayout);
    for (size_t i = 0; i < blockRecords_.size(); ++i)
        entry(blockRecords_[i], blockNames_[i], 0);
    out_.text(0, "ENDTAB");
}

// The BLOCK entity lies on layer 0 with its base point at the origin, its name repeated in code 3
// and an empty description in code 1.
void DrawingWriter::block(std::string_view name, Handle record, Handle begin) {
    out_.text(0, "BLOCK");
    out_.handle(5, begin);
    out_.handle(330, record);
    out_.text(100, "AcDbEntity");
    out_.text(8, "0");
    out_.text(100, "AcDbBlockBegin");
    out_.text(2, name);
    out_.integer(70, 0);
    out_.point(10, 0, 0);
    out_.text(3, name);
    out_.text(1, "");
}

// The model and paper space blocks are written empty; the drawing's own entities go in ENTITIES.
void DrawingWriter::blocks() {
    out_.text(0, "SECTION");
    out_.text(2, "BLOCKS");
    auto endBlock = [this](Handle record, Handle handle) {
        out_.text(0, "ENDBLK");
        out_.handle(5, handle);
        out_.handle(330, record);
        out_.text(100, "AcDbEntity");
        out_.text(8, "0");
        out_.text(100, "AcDbBlockEnd");
    };
    block("*Model_Space", fixed_.modelSpace, fixed_.modelBegin);
    endBlock(fixed_.modelSpace, fixed_.modelEnd);
    block("*Paper_Space", fixed_.paperSpace, fixed_.paperBegin);
    endBlock(fixed_.paperSpace, fixed_.paperEnd);
    // A block's entities show with their insertion whatever their own
    // layer's state, as Jw_cad draws them: they are on layer 0, which takes
    // the insertion's layer.
    for (size_t i = 0; i < view_.blocks.size(); ++i) {
        // blockRecords_ and blockNames_ are indexed like view_.blocks, so each needs an entry for
        // every definition.
        const Handle record = blockRecords_[i];
        // The BLOCK takes the next handle, the entities take theirs in order, then ENDBLK takes
        // the one after, so a definition's handles run consecutively.
        block(blockNames_[i], record, next());
        // currentBlock_ tells the entity writers which definition they are in, for checks such as
        // insertAllowed.
        currentBlock_ = i;
        // Owned by the block's record, on layer 0, at scale 1, so coordinates are written as
        // stored; inBlock also keeps text() from grouping its pieces.
        const Placement at{record, &layerZero_, 1, true};
        const EntityStore& store = view_.blocks[i].entities;
        for (size_t j = 0; j < store.order.size(); ++j)
            entity(store, store.order[j], at);
        endBlock(record, next());
    }
    out_.text(0, "ENDSEC");
}

// The callback runs between SECTION and ENDSEC; the groups it adds to groups_ are written later by
// objects().
void DrawingWriter::entities(const std::function<void()>& writeEntities) {
    out_.text(0, "SECTION");
    out_.text(2, "ENTITIES");
    writeEntities();
    out_.text(0, "ENDSEC");
}

// Opens a DICTIONARY; the caller follows it with code 3 names and code 350 handles for its
// entries.
void DrawingWriter::dictionary(Handle handle, Handle owner) {
    out_.text(0, "DICTIONARY");
    out_.handle(5, handle);
    out_.handle(330, owner);
    out_.text(100, "AcDbDictionary");
    out_.integer(281, 1);
}

void DrawingWriter::objects() {
    out_.text(0, "SECTION");
    out_.text(2, "OBJECTS");
    // The root dictionary has no owner; its entries are the group, image (only with pictures) and
    // layout dictionaries.
    dictionary(fixed_.rootDictionary, 0);
    out_.text(3, "ACAD_GROUP");
    out_.handle(350, fixed_.groupDictionary);
    if (survey_.hasPictures()) {
        out_.text(3, "ACAD_IMAGE_DICT");
        out_.handle(350, fixed_.imageDictionary);
        out_.text(3, "ACAD_IMAGE_VARS");
        out_.handle(350, fixed_.imageVariables);
    }
    out_.text(3, "ACAD_LAYOUT");
    out_.handle(350, fixed_.layoutDictionary);

    dictionary(fixed_.groupDictionary, fixed_.rootDictionary);
    for (size_t i = 0; i < groups_.size(); ++i) {
        // Groups are named *A1, *A2 and so on by their place in groups_, the same order in which
        // groupObjects() writes them.
        out_.text(3, "*A" + std::to_string(i + 1));
        out_.handle(350, groups_[i].group);
    }
    dictionary(fixed_.layoutDictionary, fixed_.rootDictionary);
    out_.text(3, "Model");
    out_.handle(350, fixed_.modelLayout);
    out_.text(3, "Layout1");
    out_.handle(350, fixed_.paperLayout);

    // Both layouts share one body: empty plot settings, limits from 0,0 to 420,297 and unit axes.
    // The first 330 names the layout dictionary as owner, the last the block record the layout
    // belongs to.
    auto layout = [this](Handle handle, std::string_view name, int order, Handle record) {
        out_.text(0, "LAYOUT");
        out_.handle(5, handle);
        out_.handle(330, fixed_.layoutDictionary);
        out_.text(100, "AcDbPlotSettings");
        out_.text(1, "");
        out_.text(4, "");
        out_.text(6, "");
        out_.integer(70, 0);
        out_.text(100, "AcDbLayout");
        out_.text(1, name);
        out_.integer(70, 1);
        out_.integer(71, order);
        out_.point(10, 0, 0);
        out_.point(11, 420, 297);
        out_.point(12, 0, 0);
        out_.point(14, 0, 0);
        out_.point(15, 0, 0);
        out_.real(146, 0);
        out_.point(13, 0, 0);
        out_.point(16, 1, 0);
        out_.point(17, 0, 1);
        out_.integer(76, 0);
        out_.handle(330, record);
    };
    layout(fixed_.modelLayout, "Model", 0, fixed_.modelSpace);
    layout(fixed_.paperLayout, "Layout1", 1, fixed_.paperSpace);
    // GROUP objects come after the layouts, then image objects under the same test as the
    // dictionary entries above.
    groupObjects();
    if (survey_.hasPictures())
        imageObjects();
    out_.text(0, "ENDSEC");
}

// Parts selected together; unnamed groups (*A...).
void DrawingWriter::groupObjects() {
    // Reactor and owner are both the group dictionary; 70 of 1 marks the group unnamed and 71 of 1
    // selectable.
    for (const PartGroup& g : groups_) {
        out_.text(0, "GROUP");
        out_.handle(5, g.group);
        out_.text(102, "{ACAD_REACTORS");
        out_.handle(330, fixed_.groupDictionary);
        out_.text(102, "}");
        out_.handle(330, fixed_.groupDictionary);
        out_.text(100, "AcDbGroup");
        out_.text(300, g.description);
        out_.integer(70, 1);
        out_.integer(71, 1);
        // Members are count consecutive handles from first, which holds since text() records first
        // before writing its pieces; e.g. first 0x40 and count 3 list 0x40, 0x41 and 0x42.
        for (uint32_t k = 0; k < g.count; ++k)
            out_.handle(340, g.first + k);
    }
}

} // namespace torvane::dxf
