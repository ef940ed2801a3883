// SPDX-License-Identifier: MIT
#include "support/RecordWriter.h"

namespace torvane::testing {
namespace {

// From this version on, the common attributes carry a line width of two more bytes.
constexpr int32_t kFirstVersionWithLineWidth = 351;
// From this version on, a dimension record ends with its SXF part.
constexpr int32_t kFirstVersionWithSxf = 420;

// Start point, then end point, as four doubles.
void WriteLineGeometry(ByteWriter& out, const Line& e) {
    out.f64(e.startX);
    out.f64(e.startY);
    out.f64(e.endX);
    out.f64(e.endY);
}

// The lookup is done with at(), so an entry whose index falls outside its kind's array throws
// std::out_of_range. A negative index also throws, because it turns into a huge size_t.
template <class Array>
const typename Array::value_type& ElementOf(const Array& array, const EntityRef& entry) {
    return array.at(static_cast<size_t>(entry.index));
}

} // namespace

// In Unicode mode the UTF-8 input is converted to UTF-16 before it is written; in ANSI mode its
// bytes go out unchanged.
void WriteText(ByteWriter& out, StringMode mode, std::string_view text) {
    if (mode == StringMode::Unicode)
        out.unicodeString(Utf8ToUtf16(text));
    else
        out.ansiString(text);
}

// The order is fixed, and only the width depends on the version: version 350 writes 13 bytes with
// no width, while 351 and later write 15.
void WriteCommon(ByteWriter& out, int32_t version, const EntityAttributes& common) {
    out.i32(common.group);
    out.u8(common.lineType);
    out.u16(common.lineColor);
    if (version >= kFirstVersionWithLineWidth)
        out.u16(common.lineWidth);
    out.u16(common.layer);
    out.u16(common.layerGroup);
    out.u16(common.flags);
}

void WriteRecord(ByteWriter& out, const RecordFormat& format, const Line& e) {
    WriteCommon(out, format.version, e.common);
    WriteLineGeometry(out, e);
}

void WriteRecord(ByteWriter& out, const RecordFormat& format, const Arc& e) {
    WriteCommon(out, format.version, e.common);
    // Seven doubles in this order, then the full-circle flag as a 32-bit integer.
    for (double value :
         {e.centerX, e.centerY, e.radius, e.startAngle, e.arcAngle, e.tiltAngle, e.flatness})
        out.f64(value);
    out.i32(e.fullCircle);
}

void WriteRecord(ByteWriter& out, const RecordFormat& format, const Point& e) {
    WriteCommon(out, format.version, e.common);
    out.f64(e.x);
    out.f64(e.y);
    out.i32(e.temporary);
    // Only this line type carries code, angle and scale; for any other type these fields are left
    // out even when they are set.
    if (e.common.lineType == kPointWithExtrasLineType) {
        out.i32(e.code);
        out.f64(e.angle);
        out.f64(e.scale);
    }
}

void WriteRecord(ByteWriter& out, const RecordFormat& format, const Text& e) {
    WriteCommon(out, format.version, e.common);
    for (double value : {e.startX, e.startY, e.endX, e.endY})
        out.f64(value);
    out.i32(e.textType);
    for (double value : {e.width, e.height, e.spacing, e.angle})
        out.f64(value);
    // The font name comes before the text, both in the format's string mode.
    WriteText(out, format.strings, e.fontName);
    WriteText(out, format.strings, e.text);
}

void WriteRecord(ByteWriter& out, const RecordFormat& format, const Dimension& e) {
    WriteCommon(out, format.version, e.common);
    // The nested line and text are whole records without tags, each with its own common
    // attributes, after the dimension's own.
    WriteRecord(out, format, e.line);
    WriteRecord(out, format, e.text);
    if (format.version < kFirstVersionWithSxf)
        return;
    // The SXF part is taken by value; its mode comes first, then its lines and points in array
    // order.
    const DimensionSxf sxf = e.sxfPart();
    out.u16(sxf.mode);
    for (const Line& line : sxf.extensionLines)
        WriteRecord(out, format, line);
    for (const Point& point : sxf.points)
        WriteRecord(out, format, point);
}

void WriteRecord(ByteWriter& out, const RecordFormat& format, const Solid& e) {
    WriteCommon(out, format.version, e.common);
    for (double value : e.corners)
        out.f64(value);
    // The RGB value is present only when the line colour is the RGB marker colour.
    if (e.common.lineColor == kSolidWithRgbLineColor)
        out.u32(e.rgb);
}

void WriteRecord(ByteWriter& out, const RecordFormat& format, const BlockInsert& e) {
    WriteCommon(out, format.version, e.common);
    for (double value : {e.x, e.y, e.scaleX, e.scaleY, e.angle})
        out.f64(value);
    out.i32(e.definitionNumber);
}

// A class seen before is referred to by the index it was introduced at, in short or long form; a
// new class gets a new-class tag and takes the current running index. For example, on a fresh
// writer the first "CDataSen" takes index 1 and running becomes 2, objectWritten makes it 3, and
// the next "CDataSen" writes reference 1.
void ClassTagWriter::tag(ByteWriter& out, std::string_view className) {
    if (uint32_t index = indexOf(className); index != 0) {
        if (longReferences_)
            out.longClassReference(index);
        else
            out.classReference(index);
        return;
    }
    out.newClassTag(className, schema_);
    classes_.emplace_back(className, running_);
    ++running_;
}

// The class takes a running index but is not put in classes_, so a later tag() of the same name
// writes another new-class tag.
void ClassTagWriter::unknownClass(ByteWriter& out, std::string_view className) {
    out.newClassTag(className, schema_);
    ++running_;
}

// A linear search in order of introduction. Returning 0 for "absent" works because running_ starts
// at 1, so no class is ever introduced at 0.
uint32_t ClassTagWriter::indexOf(std::string_view className) const {
    for (const auto& [name, index] : classes_) {
        if (name == className)
            return index;
    }
    return 0;
}

void WriteEntities(ByteWriter& out, const RecordFormat& format, ClassTagWriter& tags,
                   const EntityStore& store, std::vector<size_t>* offsets) {
    for (const EntityRef& entry : store.order) {
        // Each offset is recorded before the tag is written, so it points at the start of that
        // entity's tag.
        if (offsets)
            offsets->push_back(out.size());
        switch (entry.kind) {
        case kLine:
            WriteEntity(out, format, tags, ElementOf(store.lines, entry));
            break;
        case kArc:
            WriteEntity(out, format, tags, ElementOf(store.arcs, entry));
            break;
        case kPoint:
            WriteEntity(out, format, tags, ElementOf(store.points, entry));
            break;
        case kText:
            WriteEntity(out, format, tags, ElementOf(store.texts, entry));
            break;
        case kDimension:
            WriteEntity(out, format, tags, ElementOf(store.dimensions, entry));
            break;
        case kSolid:
            WriteEntity(out, format, tags, ElementOf(store.solids, entry));
            break;
        case kBlockInsert:
            WriteEntity(out, format, tags, ElementOf(store.blocks, entry));
            break;
        // An entry of any other kind writes nothing and does not advance the running index.
        default:
            break;
        }
    }
}

void WriteBlockDefinition(ByteWriter& out, const RecordFormat& format, ClassTagWriter& tags,
                          const BlockDefinition& def, std::string_view className,
                          std::vector<size_t>* entityOffsets) {
    // The definition's own tag comes first, then its common attributes, number, referenced flag
    // and time stamp.
    tags.tag(out, className);
    WriteCommon(out, format.version, def.common);
    out.i32(def.number);
    out.i32(def.referenced);
    out.i32(def.timeStamp);
    // Only a negative time stamp is followed by the extension bytes.
    if (def.timeStamp < 0)
        out.raw(kTimeStampExtension);
    WriteText(out, format.strings, def.name);
    // The entity count comes before the entities it counts.
    out.count(static_cast<uint32_t>(def.entities.size()));
    // The definition is an object of its own, numbered before its entities.
    tags.objectWritten();
    WriteEntities(out, format, tags, def.entities, entityOffsets);
}

} // namespace torvane::testing
