// SPDX-License-Identifier: MIT
#include "formats/archive/EntityWriter.h"

#include "adjust/AttributeMapping.h"
#include "formats/archive/ClassNames.h"
#include "text/ShiftJis.h"

namespace torvane::archive {
namespace {

// Below 4.20 the SXF part of a dimension from 4.20 or later is written as
// six separate entities after it, when it is shown (its mode is not 0).
bool DecomposesDimensions(const EntityWriteContext& context) {
    // Splitting happens only when the source version has SXF and the target does not: a document
    // read without SXF has no SXF part to split, and an SXF target writes the part inside the
    // dimension record.
    return !context.targetVersion.hasSxf() && context.sourceVersion.hasSxf();
}

bool IsDecomposed(const Dimension& dimension, const EntityWriteContext& context) {
    // A dimension with no SXF part, or with mode 0, stays one object even when the versions call
    // for splitting. WrittenEntityCount uses this same test, so the count written ahead of a list
    // matches the objects that follow.
    return DecomposesDimensions(context) && dimension.sxf && dimension.sxf->mode != 0;
}

// Must equal what WriteDecomposedParts writes (each extension line plus four points), because the
// entity counts are written before the entities and are computed from this constant.
constexpr uint32_t kDecomposedParts = 6;

// Common attributes, after the attribute rules for `kind` and the target.
template <class Out>
void WriteCommon(Out& out, const EntityAttributes& common, int32_t kind,
                 FormatVersion targetVersion) {
    // Every field below comes from the mapped copy, not from `common`. The line width is written
    // only for targets that have line widths, so other targets get a record two bytes shorter.
    const EntityAttributes c = MapEntityAttributes(common, kind, targetVersion);
    out.i32(c.group);
    out.u8(c.lineType);
    out.u16(c.lineColor);
    if (targetVersion.hasLineWidths())
        out.u16(c.lineWidth);
    out.u16(c.layer);
    out.u16(c.layerGroup);
    out.u16(c.flags);
}

// A name or text without its control characters and marks; nearly all have
// none and are written as they are, without a copy.
void WriteCleaned(ArchiveWriter& out, std::string_view s) {
    // Checking first avoids building a stripped copy for the common case of a string with nothing
    // to strip.
    if (text::FindControlOrMark(s) == std::string_view::npos)
        out.string(s);
    else
        out.string(text::StripControlsAndMarks(s));
}

// Templated so the same field order serves a FieldWriter inside a fixed-size record and the
// ArchiveWriter used for a dimension's inner line.
template <class Out> void WriteLine(Out& out, const Line& e, FormatVersion target) {
    WriteCommon(out, e.common, kLine, target);
    out.f64(e.startX);
    out.f64(e.startY);
    out.f64(e.endX);
    out.f64(e.endY);
}

template <class Out> void WriteArc(Out& out, const Arc& e, FormatVersion target) {
    WriteCommon(out, e.common, kArc, target);
    out.f64(e.centerX);
    out.f64(e.centerY);
    out.f64(e.radius);
    out.f64(e.startAngle);
    out.f64(e.arcAngle);
    out.f64(e.tiltAngle);
    out.f64(e.flatness);
    out.i32(e.fullCircle);
}

// `temporary` is a parameter so that decomposed dimension parts can override the point's own flag.
template <class Out>
void WritePoint(Out& out, const Point& e, FormatVersion target, int32_t temporary) {
    WriteCommon(out, e.common, kPoint, target);
    out.f64(e.x);
    out.f64(e.y);
    out.i32(temporary);
    // The three extra fields are written only for this line type, so a point record is either 35
    // or 55 bytes with line widths.
    if (e.common.lineType == kPointWithExtrasLineType) {
        out.i32(e.code);
        out.f64(e.angle);
        out.f64(e.scale);
    }
}

template <class Out> void WritePoint(Out& out, const Point& e, FormatVersion target) {
    WritePoint(out, e, target, e.temporary);
}

// Not templated: the font name and content have variable length, so a text always goes through
// ArchiveWriter and never through a fixed-size buffer.
void WriteText(ArchiveWriter& out, const Text& e, FormatVersion target,
               TextContentRewrite rewrite = nullptr) {
    WriteCommon(out, e.common, kText, target);
    out.f64(e.startX);
    out.f64(e.startY);
    out.f64(e.endX);
    out.f64(e.endY);
    out.i32(e.textType);
    out.f64(e.width);
    out.f64(e.height);
    out.f64(e.spacing);
    out.f64(e.angle);
    WriteCleaned(out, e.fontName);
    // With a rewrite, the content is always stripped into a new string and the rewritten result is
    // written without a second cleaning.
    if (rewrite)
        out.string(rewrite(text::StripControlsAndMarks(e.text)));
    else
        WriteCleaned(out, e.text);
}

void WriteDimension(ArchiveWriter& out, const Dimension& e, FormatVersion target) {
    WriteCommon(out, e.common, kDimension, target);
    // The inner line and text carry their own common attributes after the dimension's. The inner
    // text takes no rewrite, since WriteText is called without one.
    WriteLine(out, e.line, target);
    WriteText(out, e.text, target);
    // A target without SXF ends the record here; the SXF part then appears, if at all, as separate
    // entities written by WriteEntity.
    if (!target.hasSxf())
        return;
    const DimensionSxf sxf = e.sxfPart();
    out.u16(sxf.mode);
    for (const Line& line : sxf.extensionLines)
        WriteLine(out, line, target);
    for (const Point& point : sxf.points)
        WritePoint(out, point, target);
}

template <class Out> void WriteSolid(Out& out, const Solid& e, FormatVersion target) {
    WriteCommon(out, e.common, kSolid, target);
    for (double value : e.corners)
        out.f64(value);
    // The RGB value follows only for this line colour, which makes a solid either 79 or 83 bytes
    // with line widths.
    if (e.common.lineColor == kSolidWithRgbLineColor)
        out.u32(e.rgb);
}

template <class Out> void WriteBlockInsert(Out& out, const BlockInsert& e, FormatVersion target) {
    WriteCommon(out, e.common, kBlockInsert, target);
    out.f64(e.x);
    out.f64(e.y);
    out.f64(e.scaleX);
    out.f64(e.scaleY);
    out.f64(e.angle);
    out.i32(e.definitionNumber);
}

// The extended dimension kept as plain lines and points, its base points
// (points 3 and 4) as temporary points.
void WriteDecomposedParts(ArchiveWriter& out, const Dimension& e, EntityWriteContext& context) {
    const FormatVersion target = context.targetVersion;
    const DimensionSxf& sxf = *e.sxf;
    // Each part gets its own tag and advance, so the class numbering counts it as an object, as a
    // reader does. The caller has already checked through IsDecomposed that `e.sxf` is present.
    for (const Line& line : sxf.extensionLines) {
        context.classes.writeTag(out, ClassNameOf(kLine));
        WriteLine(out, line, target);
        context.classes.advance();
    }
    for (int i = 0; i < 4; ++i) {
        context.classes.writeTag(out, ClassNameOf(kPoint));
        // Points 0 and 1 keep their own flag and points 2 and 3 are forced to 1; for example, i =
        // 2 writes 1 whatever `sxf.points[2].temporary` holds.
        WritePoint(out, sxf.points[i], target, i < 2 ? sxf.points[i].temporary : 1);
        context.classes.advance();
    }
}

// Largest record of fixed size: a solid with its colour.
constexpr size_t kMaxFixedRecordSize = 15 + 8 * 8 + 4;

// Writes a record of fixed size with `write(fields)`, without a check for
// each field: the buffer is given room for the largest such record first.
template <class WriteFields> void WriteFixedSize(ArchiveWriter& out, WriteFields write) {
    // Only the room reserved is written into; advanceTo then commits the bytes actually used.
    FieldWriter fields(out.room(kMaxFixedRecordSize));
    write(fields);
    out.advanceTo(fields.position());
}

// An entity with its tag; `writeRecord(out)` writes the record.
template <class WriteRecord>
uint32_t WriteTagged(ArchiveWriter& out, int32_t kind, EntityWriteContext& context,
                     WriteRecord writeRecord) {
    // kinds run from 1 to 7, hence the `- 1`. The advance after the record keeps the writer's
    // running class numbering in step with one object per tag.
    context.classes.writeTag(out, kEntityClassNames[kind - 1]);
    writeRecord(out);
    context.classes.advance();
    return 1;
}

// The same for a record of fixed size: `writeRecord(fields)` writes it.
template <class WriteRecord>
uint32_t WriteTaggedFixed(ArchiveWriter& out, int32_t kind, EntityWriteContext& context,
                          WriteRecord writeRecord) {
    return WriteTagged(out, kind, context,
                       [&](ArchiveWriter& to) { WriteFixedSize(to, writeRecord); });
}

void WriteEntities(ArchiveWriter& out, const EntityStore& store, EntityWriteContext& context) {
    // `order` keeps the file order of the entities across kinds; each entry indexes the vector of
    // its own kind.
    for (const EntityRef& entry : store.order) {
        const size_t i = static_cast<size_t>(entry.index);
        switch (entry.kind) {
        case kLine:
            WriteEntity(out, store.lines[i], context);
            break;
        case kArc:
            WriteEntity(out, store.arcs[i], context);
            break;
        case kPoint:
            WriteEntity(out, store.points[i], context);
            break;
        case kText:
            WriteEntity(out, store.texts[i], context);
            break;
        case kDimension:
            WriteEntity(out, store.dimensions[i], context);
            break;
        case kSolid:
            WriteEntity(out, store.solids[i], context);
            break;
        case kBlockInsert:
            WriteEntity(out, store.blocks[i], context);
            break;
        }
    }
}

// The count is summed in 64 bits, so adding parts cannot wrap before this check; beyond UINT32_MAX
// the write stops with an error.
uint32_t CheckedCount(uint64_t count) {
    if (count > UINT32_MAX)
        throw WriteError{{messages::MessageId::TooManyEntities, {}}};
    return static_cast<uint32_t>(count);
}

} // namespace

uint32_t WriteEntity(ArchiveWriter& out, const Line& e, EntityWriteContext& context) {
    const FormatVersion target = context.targetVersion;
    return WriteTaggedFixed(out, kLine, context, [&](auto& to) { WriteLine(to, e, target); });
}

uint32_t WriteEntity(ArchiveWriter& out, const Arc& e, EntityWriteContext& context) {
    const FormatVersion target = context.targetVersion;
    return WriteTaggedFixed(out, kArc, context, [&](auto& to) { WriteArc(to, e, target); });
}

uint32_t WriteEntity(ArchiveWriter& out, const Point& e, EntityWriteContext& context) {
    const FormatVersion target = context.targetVersion;
    return WriteTaggedFixed(out, kPoint, context, [&](auto& to) { WritePoint(to, e, target); });
}

uint32_t WriteEntity(ArchiveWriter& out, const Text& e, EntityWriteContext& context) {
    return WriteTagged(out, kText, context, [&](ArchiveWriter& to) {
        WriteText(to, e, context.targetVersion, context.rewriteTextContent);
    });
}

uint32_t WriteEntity(ArchiveWriter& out, const Dimension& e, EntityWriteContext& context) {
    WriteTagged(out, kDimension, context,
                [&](ArchiveWriter& to) { WriteDimension(to, e, context.targetVersion); });
    // The dimension record comes first and its parts follow it, which gives 1 + 6 = 7 objects when
    // it is split.
    if (!IsDecomposed(e, context))
        return 1;
    WriteDecomposedParts(out, e, context);
    return 1 + kDecomposedParts;
}

uint32_t WriteEntity(ArchiveWriter& out, const Solid& e, EntityWriteContext& context) {
    const FormatVersion target = context.targetVersion;
    return WriteTaggedFixed(out, kSolid, context, [&](auto& to) { WriteSolid(to, e, target); });
}

uint32_t WriteEntity(ArchiveWriter& out, const BlockInsert& e, EntityWriteContext& context) {
    const FormatVersion target = context.targetVersion;
    return WriteTaggedFixed(out, kBlockInsert, context,
                            [&](auto& to) { WriteBlockInsert(to, e, target); });
}

uint32_t WrittenEntityCount(const EntityStore& store, const EntityWriteContext& context) {
    // Each entity counts once, and each split dimension adds six: 10 entities with two split
    // dimensions give 10 + 12 = 22.
    uint64_t count = store.order.size();
    for (const Dimension& dimension : store.dimensions) {
        if (IsDecomposed(dimension, context))
            count += kDecomposedParts;
    }
    return CheckedCount(count);
}

uint32_t WrittenEntityCount(const EntityTally& tally, const EntityWriteContext& context) {
    uint64_t count = tally.size();
    // `withSxfShown` stands in for IsDecomposed's per-dimension test, since a tally holds no
    // dimensions to check.
    if (DecomposesDimensions(context))
        count += kDecomposedParts * uint64_t{tally.withSxfShown};
    return CheckedCount(count);
}

void WriteEntityList(ArchiveWriter& out, const EntityStore& store, EntityWriteContext& context) {
    // The count precedes the entities and must match what WriteEntities then writes.
    out.count(WrittenEntityCount(store, context));
    WriteEntities(out, store, context);
}

void WriteBlockDefinitionCount(ArchiveWriter& out, size_t count) {
    if (count > UINT32_MAX)
        throw WriteError{{messages::MessageId::TooManyBlockDefinitions, {}}};
    out.count(static_cast<uint32_t>(count));
}

void WriteBlockDefinitionHeader(ArchiveWriter& out, const BlockDefinitionFields& def,
                                uint32_t writtenEntityCount, EntityWriteContext& context) {
    // The definition takes one place in the class numbering; it advances only after its count, and
    // its entities advance on their own after that.
    context.classes.writeTag(out, kBlockDefinitionClassName);
    WriteCommon(out, def.common, kBlockDefinition, context.targetVersion);
    out.i32(def.number);
    out.i32(def.referenced);
    out.i32(def.timeStamp);
    WriteCleaned(out, def.name);
    out.count(writtenEntityCount);
    context.classes.advance();
}

void WriteBlockDefinitions(ArchiveWriter& out, const std::vector<BlockDefinition>& defs,
                           EntityWriteContext& context) {
    WriteBlockDefinitionCount(out, defs.size());
    for (const BlockDefinition& def : defs) {
        // Each definition's count comes from its own entities, so split dimensions inside blocks
        // are counted as well.
        WriteBlockDefinitionHeader(out, def, WrittenEntityCount(def.entities, context), context);
        WriteEntities(out, def.entities, context);
    }
}

} // namespace torvane::archive
