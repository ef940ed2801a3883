/*
 * Counts a store's entities by kind and resets a store or a whole drawing. ClearDocument rebuilds
 * the drawing with every table at its fixed length and keeps only the image destination folder.
 */
#include "core/Document.h"

namespace torvane {

size_t EntityStore::countOf(int32_t kind) const {
    switch (kind) {
    case kLine:
        return lines.size();
    case kArc:
        return arcs.size();
    case kPoint:
        return points.size();
    case kText:
        return texts.size();
    case kDimension:
        return dimensions.size();
    case kSolid:
        return solids.size();
    case kBlockInsert:
        return blocks.size();
    // Block definitions (kind 8) and any other value count as 0.
    default:
        return 0;
    }
}

void EntityStore::clear() {
    *this = EntityStore{};
}

void ClearDocument(JwwDocument& doc) {
    // The folder is moved out and back because assigning a fresh document would empty it.
    std::string destination = std::move(doc.images.destinationFolder);
    doc = JwwDocument{};
    doc.images.destinationFolder = std::move(destination);

    // The tables come back at fixed lengths with default entries, e.g. 256 layers and 10 pens.
    doc.layerGroups.resize(kLayerGroupCount);
    doc.layers.resize(kLayerCount);
    doc.pens.resize(kPenCount);
    doc.lineTypes.resize(kLineTypeCount);
    doc.randomLines.resize(kRandomLineCount);
    doc.doubleLineTypes.resize(kDoubleLineTypeCount);
    doc.textTypes.resize(kTextTypeCount);
    doc.extendedColors.resize(kExtendedColorCount);
    doc.extendedLineTypes.resize(kExtendedLineTypeCount);
}

} // namespace torvane
