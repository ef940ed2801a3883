// SPDX-License-Identifier: MIT
#include "document/Document.h"

namespace torvane {

DimensionSxf Dimension::sxfPart() const {
    if (sxf)
        return *sxf;
    DimensionSxf implied;
    // The implied part gives each extension line the dimension's attributes with zero coordinates.
    // Its four points get the same attributes but line type 0, so none is marked as carrying
    // extras.
    for (Line& line : implied.extensionLines)
        line = Line{common};
    for (Point& point : implied.points) {
        point = Point{common};
        point.common.lineType = 0;
    }
    return implied;
}

bool Dimension::operator==(const Dimension& other) const {
    if (!(common == other.common && line == other.line && text == other.text))
        return false;
    // When the stored parts differ, e.g. one missing and the other equal to what the missing one
    // implies, the derived parts are compared instead.
    return sxf == other.sxf || sxfPart() == other.sxfPart();
}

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
    default:
        return 0;
    }
}

size_t EntityStore::heapBytes() const {
    // Only dimensions holding their part pay for its separate heap block, so they are counted.
    size_t withSxf = 0;
    for (const Dimension& dimension : dimensions)
        withSxf += dimension.sxf ? 1 : 0;
    // Index 0 of the count array is unused and given 0.
    return EntityHeapBytes({0, lines.size(), arcs.size(), points.size(), texts.size(),
                            dimensions.size(), solids.size(), blocks.size()},
                           withSxf);
}

size_t EntityHeapBytes(const std::array<size_t, kEntityKindCount + 1>& ofKind, size_t withSxf) {
    size_t total = 0;
    // The order list has one reference per entity, so its length is the sum over kinds.
    for (size_t count : ofKind)
        total += count;
    // Each array is costed as grown by appending. For 3 lines and nothing else, both the order
    // list and the line array need chunks of 1 and 2 elements plus a chunk list.
    return ChunkedArray<EntityRef>::HeapBytesFor(total) +
           ChunkedArray<Line>::HeapBytesFor(ofKind[kLine]) +
           ChunkedArray<Arc>::HeapBytesFor(ofKind[kArc]) +
           ChunkedArray<Point>::HeapBytesFor(ofKind[kPoint]) +
           ChunkedArray<Text>::HeapBytesFor(ofKind[kText]) +
           ChunkedArray<Dimension>::HeapBytesFor(ofKind[kDimension]) +
           ChunkedArray<Solid>::HeapBytesFor(ofKind[kSolid]) +
           ChunkedArray<BlockInsert>::HeapBytesFor(ofKind[kBlockInsert]) +
           withSxf * AllocationCost(sizeof(DimensionSxf));
}

void EntityStore::clear() {
    *this = EntityStore{};
}

void ClearDocument(JwwDocument& doc) {
    // The folder is moved out and back because assigning a fresh document would empty it.
    std::string destination = std::move(doc.images.destinationFolder);
    doc = JwwDocument{};
    doc.images.destinationFolder = std::move(destination);

    // The tables are recreated at their fixed lengths, e.g. 257 extended colours and 33 extended
    // line types.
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
