// SPDX-License-Identifier: MIT
// One function per Jw_cad record, each writing the DXF entities it becomes.
// Entities are skipped where the render draws nothing: auxiliary lines and
// colours, temporary points, non-finite coordinates.
#include "formats/dxf/DxfColours.h"
#include "formats/dxf/DxfGeometry.h"
#include "formats/dxf/DxfWriter.h"

namespace torvane::dxf {
namespace {

double Radians0To2Pi(double r) {
    double a = std::fmod(r, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

} // namespace

void DrawingWriter::topLevel(const EntityStore& store, const EntityRef& ref) {
    entity(store, ref, Placement{fixed_.modelSpace, nullptr, 1, false});
}

void DrawingWriter::entity(const EntityStore& e, const EntityRef& ref, const Placement& base) {
    const auto i = static_cast<size_t>(ref.index);
    // A top-level entity goes on its own layer, at its layer group's scale.
    auto at = [&](const EntityAttributes& a) { return base.inBlock ? base : placementOf(a); };
    switch (ref.kind) {
    case kLine:
        if (i < e.lines.size())
            line(e.lines[i], at(e.lines[i].common));
        break;
    case kArc:
        if (i < e.arcs.size())
            arc(e.arcs[i], at(e.arcs[i].common));
        break;
    case kPoint:
        if (i < e.points.size())
            point(e.points[i], at(e.points[i].common));
        break;
    case kText:
        if (i < e.texts.size())
            put(e.texts[i], at(e.texts[i].common));
        break;
    case kDimension:
        if (i < e.dimensions.size())
            dimension(e.dimensions[i], at(e.dimensions[i].common));
        break;
    case kSolid:
        if (i < e.solids.size())
            solid(e.solids[i], at(e.solids[i].common));
        break;
    case kBlockInsert:
        if (i < e.blocks.size())
            insert(e.blocks[i], at(e.blocks[i].common));
        break;
    default:
        break;
    }
}

void DrawingWriter::put(const Text& e, const Placement& at) {
    if (!picture(e, at))
        text(e, at);
}

void DrawingWriter::common(std::string_view kind, const EntityAttributes& a, const Placement& at,
                           uint32_t rgb, bool stroked, Handle reactor) {
    out_.text(0, kind);
    out_.handle(5, next());
    if (reactor != 0) {
        out_.text(102, "{ACAD_REACTORS");
        out_.handle(330, reactor);
        out_.text(102, "}");
    }
    out_.handle(330, at.owner);
    out_.text(100, "AcDbEntity");
    out_.text(8, *at.layer);
    const bool dashed = stroked && a.lineType < kLineTypeSlots && lineTypeHandles_[a.lineType] != 0;
    out_.text(6, dashed ? std::string_view(lineTypeNames_[a.lineType]) : "Continuous");
    // Neighbouring entities mostly share their colour and width.
    if (rgb != lastColour_.rgb || !lastColour_.known)
        lastColour_ = {rgb, NearestAci(rgb), true};
    const int aci = lastColour_.aci;
    out_.integer(62, aci);
    if (stroked) {
        const double width = pens_.width(a);
        if (width != lastWidth_.width || !lastWidth_.known)
            lastWidth_ = {width, NearestLineweight(width), true};
        out_.integer(370, lastWidth_.lineweight);
    }
    if (dashed && at.scale != 1)
        out_.real(48, at.scale);
    // The exact colour where the index only comes near it.
    if (aci != kAciForeground && RgbOfAci(aci) != rgb)
        out_.integer(420, rgb);
}

void DrawingWriter::line(const Line& l, const Placement& at, Handle reactor) {
    if (IsAuxiliary(l.common) || !Finite({l.startX, l.startY, l.endX, l.endY}))
        return;
    const double k = at.scale;
    common("LINE", l.common, at, pens_.colour(l.common.lineColor), true, reactor);
    out_.text(100, "AcDbLine");
    out_.point(10, l.startX * k, l.startY * k);
    out_.point(11, l.endX * k, l.endY * k);
}

void DrawingWriter::arc(const Arc& a, const Placement& at) {
    if (IsAuxiliary(a.common) || !Finite({a.centerX, a.centerY, a.radius, a.startAngle, a.arcAngle,
                                          a.tiltAngle, a.flatness}))
        return;
    const double k = at.scale;
    const double radius = std::abs(a.radius) * k;
    if (!(radius > 0))
        return;
    const double flatness = a.flatness > 0 ? a.flatness : 1;
    const bool full = a.fullCircle != 0 || std::abs(a.arcAngle) >= kTwoPi - 1e-9;
    // Counter-clockwise from the lower parameter to the higher.
    double from = a.startAngle, to = a.startAngle + a.arcAngle;
    if (to < from)
        std::swap(from, to);
    const uint32_t rgb = pens_.colour(a.common.lineColor);
    if (std::abs(flatness - 1) <= 1e-12) {
        common(full ? "CIRCLE" : "ARC", a.common, at, rgb, true);
        out_.text(100, "AcDbCircle");
        out_.point(10, a.centerX * k, a.centerY * k);
        out_.real(40, radius);
        if (!full) {
            out_.text(100, "AcDbArc");
            out_.real(50, Degrees(from + a.tiltAngle));
            out_.real(51, Degrees(to + a.tiltAngle));
        }
        return;
    }
    // The major axis lies along the tilt when the ellipse is flattened, and
    // across it when stretched; the parameters turn with it.
    double axisAngle = a.tiltAngle, ratio = flatness, major = radius, shift = 0;
    if (flatness > 1) {
        axisAngle += kPi / 2;
        ratio = 1 / flatness;
        major = radius * flatness;
        shift = -kPi / 2;
    }
    common("ELLIPSE", a.common, at, rgb, true);
    out_.text(100, "AcDbEllipse");
    out_.point(10, a.centerX * k, a.centerY * k);
    out_.point(11, major * std::cos(axisAngle), major * std::sin(axisAngle));
    out_.point(210, 0, 0, 1);
    out_.real(40, ratio);
    if (full) {
        out_.real(41, 0);
        out_.real(42, kTwoPi);
    } else {
        const double start = Radians0To2Pi(from + shift);
        double end = start + (to - from);
        out_.real(41, start);
        out_.real(42, end);
    }
}

void DrawingWriter::point(const Point& p, const Placement& at, Handle reactor) {
    // Temporary points are construction aids and never printed.
    if (p.temporary != 0 || IsAuxiliary(p.common) || !Finite({p.x, p.y}))
        return;
    common("POINT", p.common, at, pens_.colour(p.common.lineColor), false, reactor);
    out_.text(100, "AcDbPoint");
    out_.point(10, p.x * at.scale, p.y * at.scale);
}

void DrawingWriter::dimension(const Dimension& d, const Placement& at) {
    // Jw_cad's dimension is its line, its text and, for an SXF dimension,
    // extension lines and the two points that end them: written as those
    // parts, grouped, so that the value stays as Jw_cad wrote it.
    Handle group = 0;
    if (!at.inBlock)
        group = next();
    const Handle first = nextHandle_;
    line(d.line, at, group);
    text(d.text, at, group);
    if (d.sxf && d.sxf->mode != 0) {
        for (const Line& extension : d.sxf->extensionLines)
            line(extension, at, group);
        point(d.sxf->points[0], at, group);
        point(d.sxf->points[1], at, group);
    }
    const auto count = static_cast<uint32_t>(nextHandle_ - first);
    if (group != 0 && count > 0)
        groups_.push_back({group, first, count, "Jw_cad dimension"});
}

void DrawingWriter::solid(const Solid& s, const Placement& at) {
    const double* c = s.corners;
    if (IsAuxiliary(s.common) || !Finite({c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]}))
        return;
    const double k = at.scale;
    common("SOLID", s.common, at, pens_.solidColour(s.common, s.rgb), false);
    out_.text(100, "AcDbTrace");
    // DXF takes the third and fourth corners crosswise.
    out_.point(10, c[0] * k, c[1] * k);
    out_.point(11, c[2] * k, c[3] * k);
    out_.point(12, c[6] * k, c[7] * k);
    out_.point(13, c[4] * k, c[5] * k);
}

void DrawingWriter::insert(const BlockInsert& b, const Placement& at) {
    const auto found = blockByNumber_.find(b.definitionNumber);
    if (found == blockByNumber_.end() || !Finite({b.x, b.y, b.scaleX, b.scaleY, b.angle}) ||
        b.scaleX == 0 || b.scaleY == 0)
        return;
    if (at.inBlock && !insertAllowed(found->second, currentBlock_))
        return; // a block that would contain itself
    const double k = at.scale;
    common("INSERT", b.common, at, pens_.colour(b.common.lineColor), false);
    out_.text(100, "AcDbBlockReference");
    out_.text(2, blockNames_[found->second]);
    out_.point(10, b.x * k, b.y * k);
    out_.real(41, b.scaleX * k);
    out_.real(42, b.scaleY * k);
    out_.real(43, 1);
    out_.real(50, Degrees(b.angle));
}

} // namespace torvane::dxf
