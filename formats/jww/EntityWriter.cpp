// SPDX-License-Identifier: MIT
#include "formats/jww/EntityWriter.h"

#include "adjust/AttributeMapping.h"
#include "formats/jww/ClassNames.h"
#include "text/ShiftJis.h"

namespace torvane::archive {
namespace {

constexpr int32_t kFirstVersionWithSxf = 420;
constexpr int32_t kFirstVersionWithLineWidth = 351;

bool IsDecomposed(const Dimension& dimension, const EntityWriteContext& context) {
    return context.targetVersion < kFirstVersionWithSxf &&
           context.sourceVersion >= kFirstVersionWithSxf && dimension.sxf &&
           dimension.sxf->mode != 0;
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
    if (e.common.lineType == kPointWithExtrasLineType) {
        out.i32(e.code);
        out.f64(e.angle);
        out.f64(e.scale);
    }
}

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
    out.string(text::StripControlsAndMarks(e.fontName));
    std::string content = text::StripControlsAndMarks(e.text);
    if (rewrite)
        content = rewrite(std::move(content));
    out.string(content);
}

void WriteDimension(ArchiveWriter& out, const Dimension& e, int32_t target) {
    WriteCommon(out, e.common, kDimension, target);
    WriteLine(out, e.line, target);
    WriteText(out, e.text, target);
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
    const int32_t target = context.targetVersion;
    const DimensionSxf& sxf = *e.sxf;
    for (const Line& line : sxf.extensionLines) {
        context.classes.writeTag(out, ClassNameOf(kLine));
        WriteLine(out, line, target);
        context.classes.advance();
    }
    for (int i = 0; i < 4; ++i) {
        context.classes.writeTag(out, ClassNameOf(kPoint));
        WritePoint(out, sxf.points[i], target, i < 2 ? sxf.points[i].temporary : 1);
        context.classes.advance();
    }
}

void WriteEntities(ArchiveWriter& out, const EntityStore& store, EntityWriteContext& context) {
    const int32_t target = context.targetVersion;
    for (const EntityRef& entry : store.order) {
        context.classes.writeTag(out, kEntityClassNames[entry.kind - 1]);
        const size_t i = static_cast<size_t>(entry.index);
        switch (entry.kind) {
        case kLine:
            WriteLine(out, store.lines[i], target);
            break;
        case kArc:
            WriteArc(out, store.arcs[i], target);
            break;
        case kPoint:
            WritePoint(out, store.points[i], target);
            break;
        case kText:
            WriteText(out, store.texts[i], target, context.rewriteTextContent);
            break;
        case kDimension:
            WriteDimension(out, store.dimensions[i], target);
            break;
        case kSolid:
            WriteSolid(out, store.solids[i], target);
            break;
        case kBlockInsert:
            WriteBlockInsert(out, store.blocks[i], target);
            break;
        }
        context.classes.advance();
        if (entry.kind == kDimension && IsDecomposed(store.dimensions[i], context))
            WriteDecomposedParts(out, store.dimensions[i], context);
    }
}

} // namespace

void WriteCommon(ArchiveWriter& out, const EntityAttributes& common, int32_t kind,
                 int32_t targetVersion) {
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

uint32_t WrittenEntityCount(const EntityStore& store, const EntityWriteContext& context) {
    uint64_t count = store.order.size();
    for (const Dimension& dimension : store.dimensions) {
        if (IsDecomposed(dimension, context))
            count += 6;
    }
    if (count > UINT32_MAX)
        throw WriteError{"too many entities for the format"};
    return static_cast<uint32_t>(count);
}

void WriteEntityList(ArchiveWriter& out, const EntityStore& store, EntityWriteContext& context) {
    out.count(WrittenEntityCount(store, context));
    WriteEntities(out, store, context);
}

void WriteBlockDefinitions(ArchiveWriter& out, const std::vector<BlockDefinition>& defs,
                           EntityWriteContext& context) {
    if (defs.size() > UINT32_MAX)
        throw WriteError{"too many block definitions for the format"};
    out.count(static_cast<uint32_t>(defs.size()));
    for (const BlockDefinition& def : defs) {
        context.classes.writeTag(out, kBlockDefinitionClassName);
        WriteCommon(out, def.common, kBlockDefinition, context.targetVersion);
        out.i32(def.number);
        out.i32(def.referenced);
        out.i32(def.timeStamp);
        out.string(text::StripControlsAndMarks(def.name));
        out.count(WrittenEntityCount(def.entities, context));
        context.classes.advance();
        WriteEntities(out, def.entities, context);
    }
}

} // namespace torvane::archive
