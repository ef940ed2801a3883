// SPDX-License-Identifier: MIT
#include "formats/jww/EntityWriter.h"

#include "adjust/AttributeMapping.h"
#include "formats/jww/ClassNames.h"
#include "text/ShiftJis.h"

namespace torvane::archive {
namespace {

// Versions are compared as integers, 420 standing for 4.20. These match the thresholds in
// ReadCommon and ReadDimension.
constexpr int32_t kFirstVersionWithSxf = 420;
constexpr int32_t kFirstVersionWithLineWidth = 351;

// Below 4.20 the SXF part of a dimension from 4.20 or later is written as
// six separate entities after it, when it is shown (its mode is not 0).
bool DecomposesDimensions(const EntityWriteContext& context) {
    // Only a source from 4.20 on, written below 4.20, decomposes. Dimensions kept within one side
    // of 4.20 stay whole.
    return context.targetVersion < kFirstVersionWithSxf &&
           context.sourceVersion >= kFirstVersionWithSxf;
}

bool IsDecomposed(const Dimension& dimension, const EntityWriteContext& context) {
    // A dimension without an SXF part, or with mode 0, is written alone even when decomposing.
    return DecomposesDimensions(context) && dimension.sxf && dimension.sxf->mode != 0;
}

// This has to equal what WriteDecomposedParts writes, the extension lines plus four points.
// WrittenEntityCount adds it per dimension before any entity is written, and the reader takes that
// count as given.
constexpr uint32_t kDecomposedParts = 6;

// A name or text without its control characters and marks; nearly all have
// none and are written as they are, without a copy.
void WriteCleaned(ArchiveWriter& out, std::string_view s) {
    if (text::FindControlOrMark(s) == std::string_view::npos)
        out.string(s);
    else
        out.string(text::StripControlsAndMarks(s));
}

void WriteLine(ArchiveWriter& out, const Line& e, int32_t target) {
    WriteCommon(out, e.common, kLine, target);
    out.f64(e.startX);
    out.f64(e.startY);
    out.f64(e.endX);
    out.f64(e.endY);
}

void WriteArc(ArchiveWriter& out, const Arc& e, int32_t target) {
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

void WritePoint(ArchiveWriter& out, const Point& e, int32_t target, int32_t temporary) {
    WriteCommon(out, e.common, kPoint, target);
    out.f64(e.x);
    out.f64(e.y);
    out.i32(temporary);
    // This is the same test as in ReadPoint: the three extra fields are written only for this line
    // type.
    if (e.common.lineType == kPointWithExtrasLineType) {
        out.i32(e.code);
        out.f64(e.angle);
        out.f64(e.scale);
    }
}

// The usual case writes the point's own temporary flag. The four-argument form lets decomposed
// base points override it.
void WritePoint(ArchiveWriter& out, const Point& e, int32_t target) {
    WritePoint(out, e, target, e.temporary);
}

void WriteText(ArchiveWriter& out, const Text& e, int32_t target,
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
    // With a rewrite, the text is always stripped first, and the rewritten result is written as
    // returned.
    if (rewrite)
        out.string(rewrite(text::StripControlsAndMarks(e.text)));
    else
        WriteCleaned(out, e.text);
}

void WriteDimension(ArchiveWriter& out, const Dimension& e, int32_t target) {
    WriteCommon(out, e.common, kDimension, target);
    WriteLine(out, e.line, target);
    WriteText(out, e.text, target);
    // Below 4.20 the record ends after the text, as ReadDimension expects for those versions. Any
    // SXF part then appears only as separate entities added by WriteEntity.
    if (target < kFirstVersionWithSxf)
        return;
    const DimensionSxf sxf = e.sxfPart();
    out.u16(sxf.mode);
    for (const Line& line : sxf.extensionLines)
        WriteLine(out, line, target);
    for (const Point& point : sxf.points)
        WritePoint(out, point, target);
}

void WriteSolid(ArchiveWriter& out, const Solid& e, int32_t target) {
    WriteCommon(out, e.common, kSolid, target);
    for (double value : e.corners)
        out.f64(value);
    // As in ReadSolid, the colour value follows only for this line color.
    if (e.common.lineColor == kSolidWithRgbLineColor)
        out.u32(e.rgb);
}

void WriteBlockInsert(ArchiveWriter& out, const BlockInsert& e, int32_t target) {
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
    // This dereferences e.sxf, so it may be called only when IsDecomposed holds, since that checks
    // the part exists.
    const int32_t target = context.targetVersion;
    const DimensionSxf& sxf = *e.sxf;
    for (const Line& line : sxf.extensionLines) {
        context.classes.writeTag(out, ClassNameOf(kLine));
        WriteLine(out, line, target);
        context.classes.advance();
    }
    // Only the first four points are written, the four counted in kDecomposedParts. Points at
    // index 2 and 3 get the temporary flag 1.
    for (int i = 0; i < 4; ++i) {
        context.classes.writeTag(out, ClassNameOf(kPoint));
        WritePoint(out, sxf.points[i], target, i < 2 ? sxf.points[i].temporary : 1);
        context.classes.advance();
    }
}

// An entity with its tag.
template <class Entity, class WriteRecord>
uint32_t WriteTagged(ArchiveWriter& out, int32_t kind, const Entity& e, EntityWriteContext& context,
                     WriteRecord writeRecord) {
    // Tag, record and advance must come in this order for every object, so that class numbers
    // match those the reader assigns.
    context.classes.writeTag(out, kEntityClassNames[kind - 1]);
    writeRecord(out, e, context.targetVersion);
    context.classes.advance();
    return 1;
}

void WriteEntities(ArchiveWriter& out, const EntityStore& store, EntityWriteContext& context) {
    // Entities go out in store.order, each entry's index pointing into the vector of its kind.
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

// Counts are summed in 64 bits, so adding decomposed parts cannot wrap before this check; a total
// above UINT32_MAX throws instead of being truncated.
uint32_t CheckedCount(uint64_t count) {
    if (count > UINT32_MAX)
        throw WriteError{"too many entities for the format"};
    return static_cast<uint32_t>(count);
}

} // namespace

void WriteCommon(ArchiveWriter& out, const EntityAttributes& common, int32_t kind,
                 int32_t targetVersion) {
    // Attributes are first mapped for the entity kind and target version, and only that copy is
    // written.
    const EntityAttributes c = MapEntityAttributes(common, kind, targetVersion);
    out.i32(c.group);
    out.u8(c.lineType);
    out.u16(c.lineColor);
    if (targetVersion >= kFirstVersionWithLineWidth)
        out.u16(c.lineWidth);
    out.u16(c.layer);
    out.u16(c.layerGroup);
    out.u16(c.flags);
}

uint32_t WriteEntity(ArchiveWriter& out, const Line& e, EntityWriteContext& context) {
    return WriteTagged(out, kLine, e, context, WriteLine);
}

uint32_t WriteEntity(ArchiveWriter& out, const Arc& e, EntityWriteContext& context) {
    return WriteTagged(out, kArc, e, context, WriteArc);
}

uint32_t WriteEntity(ArchiveWriter& out, const Point& e, EntityWriteContext& context) {
    auto write = [](ArchiveWriter& o, const Point& p, int32_t t) { WritePoint(o, p, t); };
    return WriteTagged(out, kPoint, e, context, write);
}

uint32_t WriteEntity(ArchiveWriter& out, const Text& e, EntityWriteContext& context) {
    auto write = [&context](ArchiveWriter& o, const Text& t, int32_t target) {
        WriteText(o, t, target, context.rewriteTextContent);
    };
    return WriteTagged(out, kText, e, context, write);
}

// The dimension goes out first, then its parts, so one decomposed dimension accounts for 1 + 6 = 7
// entities.
uint32_t WriteEntity(ArchiveWriter& out, const Dimension& e, EntityWriteContext& context) {
    WriteTagged(out, kDimension, e, context, WriteDimension);
    if (!IsDecomposed(e, context))
        return 1;
    WriteDecomposedParts(out, e, context);
    return 1 + kDecomposedParts;
}

uint32_t WriteEntity(ArchiveWriter& out, const Solid& e, EntityWriteContext& context) {
    return WriteTagged(out, kSolid, e, context, WriteSolid);
}

uint32_t WriteEntity(ArchiveWriter& out, const BlockInsert& e, EntityWriteContext& context) {
    return WriteTagged(out, kBlockInsert, e, context, WriteBlockInsert);
}

uint32_t WrittenEntityCount(const EntityStore& store, const EntityWriteContext& context) {
    // Example: 10 entities, of which 2 dimensions show their SXF part, written from 4.20 to 3.51,
    // give 10 + 2 × 6 = 22.
    uint64_t count = store.order.size();
    for (const Dimension& dimension : store.dimensions) {
        if (IsDecomposed(dimension, context))
            count += kDecomposedParts;
    }
    return CheckedCount(count);
}

uint32_t WrittenEntityCount(const EntityTally& tally, const EntityWriteContext& context) {
    // This gives the total from a tally instead of a store. It agrees with the store form only
    // when withSxfShown counts the dimensions that IsDecomposed would accept.
    uint64_t count = tally.size();
    if (DecomposesDimensions(context))
        count += kDecomposedParts * uint64_t{tally.withSxfShown};
    return CheckedCount(count);
}

void WriteEntityList(ArchiveWriter& out, const EntityStore& store, EntityWriteContext& context) {
    // The count precedes the objects, so it is worked out in full before any entity is written.
    out.count(WrittenEntityCount(store, context));
    WriteEntities(out, store, context);
}

void WriteBlockDefinitionCount(ArchiveWriter& out, size_t count) {
    if (count > UINT32_MAX)
        throw WriteError{"too many block definitions for the format"};
    out.count(static_cast<uint32_t>(count));
}

void WriteBlockDefinitionHeader(ArchiveWriter& out, const BlockDefinitionFields& def,
                                uint32_t writtenEntityCount, EntityWriteContext& context) {
    // Mirrors ReadBlockDefinitions: tag, attributes, number, referenced, time stamp, name and
    // entity count, then advance before the entities.
    context.classes.writeTag(out, kBlockDefinitionClassName);
    WriteCommon(out, def.common, kBlockDefinition, context.targetVersion);
    out.i32(def.number);
    out.i32(def.referenced);
    out.i32(def.timeStamp);
    WriteCleaned(out, def.name);
    // The caller passes the written count, which includes decomposed dimension parts and can
    // exceed the definition's own entity number.
    out.count(writtenEntityCount);
    context.classes.advance();
}

void WriteBlockDefinitions(ArchiveWriter& out, const std::vector<BlockDefinition>& defs,
                           EntityWriteContext& context) {
    WriteBlockDefinitionCount(out, defs.size());
    for (const BlockDefinition& def : defs) {
        // The written count is worked out before the header, so the stored number matches what
        // WriteEntities then writes.
        WriteBlockDefinitionHeader(out, def, WrittenEntityCount(def.entities, context), context);
        WriteEntities(out, def.entities, context);
    }
}

} // namespace torvane::archive
