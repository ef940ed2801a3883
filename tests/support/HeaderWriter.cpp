// SPDX-License-Identifier: MIT
#include "support/HeaderWriter.h"

#include <stdexcept>

namespace torvane::testing {
namespace {

// The extended colour and line-type tables are written only from version 4.20 on.
constexpr int32_t kFirstVersionWithExtendedTables = 420;
// The layers form one flat table indexed by 16 * group + layer: layer 3 of group 2 is entry 35.
constexpr int kLayersPerGroup = 16;
// The old layout has 4 entries of three doubles each, which makes 4 * 3 * 8 = 96 bytes, the size
// MarkJumpBytes gives.
constexpr int kOldMarkJumpCount = 4;

// The length must match exactly. The writers index the tables by the fixed counts, so a short
// table would be read past its end.
void RequireLength(size_t actual, int expected, const char* table) {
    if (actual != static_cast<size_t>(expected))
        throw std::invalid_argument(std::string("header table of wrong length: ") + table);
}

// Runs before any byte is written, so a wrong table throws without leaving a partial header in
// out.
void CheckTables(const JwwHeaderDescription& h) {
    RequireLength(h.layerGroups.size(), kLayerGroupCount, "layer groups");
    RequireLength(h.layers.size(), kLayerCount, "layers");
    RequireLength(h.pens.size(), kPenCount, "pens");
    RequireLength(h.lineTypes.size(), kLineTypeCount, "line types");
    RequireLength(h.randomLines.size(), kRandomLineCount, "random lines");
    RequireLength(h.doubleLineTypes.size(), kDoubleLineTypeCount, "double-length line types");
    RequireLength(h.textTypes.size(), kTextTypeCount, "text types");
    RequireLength(h.extendedColors.size(), kExtendedColorCount, "extended colours");
    RequireLength(h.extendedLineTypes.size(), kExtendedLineTypeCount, "extended line types");
}

// The signature goes out as raw bytes with no length prefix, so changing its length moves every
// later offset.
void WriteStart(ByteWriter& out, const RecordFormat& format, const JwwHeaderDescription& h) {
    out.raw(h.signature);
    out.i32(format.version);
    // rawMemo replaces the whole memo string, length prefix included.
    if (h.rawMemo)
        out.raw(*h.rawMemo);
    else
        WriteText(out, format.strings, h.values.memo);
}

// Each group's four values are followed at once by the state and protection of its 16 layers, not
// by a separate layer table.
void WritePaperAndLayers(ByteWriter& out, const JwwHeaderDescription& h) {
    out.i32(h.values.paperSize);
    out.i32(h.values.writeLayerGroup);
    for (int g = 0; g < kLayerGroupCount; ++g) {
        const LayerGroup& group = h.layerGroups[g];
        out.i32(group.state);
        out.i32(group.writeLayer);
        out.f64(group.scale);
        out.i32(group.protection);
        for (int l = 0; l < kLayersPerGroup; ++l) {
            const Layer& layer = h.layers[kLayersPerGroup * g + l];
            out.i32(layer.state);
            out.i32(layer.protection);
        }
    }
}

void WriteReservedAndDimensions(ByteWriter& out, const JwwHeader& v) {
    for (int32_t value : v.reserved)
        out.i32(value);
    for (int32_t value : v.dimensionSettings)
        out.i32(value);
    out.i32(v.dimensionReserved);
    out.i32(v.maxLineWidth);
}

void WritePrintAndGrid(ByteWriter& out, const JwwHeader& v) {
    out.f64(v.printOriginX);
    out.f64(v.printOriginY);
    out.f64(v.printScale);
    out.i32(v.printSetting);
    out.i32(v.gridMode);
    for (double value :
         {v.gridMinInterval, v.gridIntervalX, v.gridIntervalY, v.gridOriginX, v.gridOriginY})
        out.f64(value);
}

// The names come after the numeric sections: all layer names first, then all group names.
void WriteNames(ByteWriter& out, StringMode mode, const JwwHeaderDescription& h) {
    for (const Layer& layer : h.layers)
        WriteText(out, mode, layer.name);
    for (const LayerGroup& group : h.layerGroups)
        WriteText(out, mode, group.name);
}

// 28 bytes is three doubles and one int32 (24 + 4); the later form adds two doubles, for 44.
void WriteShadowStudy(ByteWriter& out, int32_t version, const JwwHeader& v) {
    out.f64(v.shadowLevel);
    out.f64(v.latitude);
    out.i32(v.shadow9to15);
    out.f64(v.wallShadowLevel);
    if (ShadowStudyBytes(version) == 44) {
        out.f64(v.skyMapLevel);
        out.f64(v.skyMapRadius);
    }
}

void WriteViews(ByteWriter& out, const JwwHeader& v) {
    out.i32(v.millimetre25D);
    for (double value : {v.screenScale, v.screenOriginX, v.screenOriginY, v.rangeScale,
                         v.rangeOriginX, v.rangeOriginY})
        out.f64(value);
}

// Only the 280-byte form carries a layer group for each entry and the two extra blocks after the
// jumps.
void WriteMarkJumps(ByteWriter& out, int32_t version, const JwwHeader& v) {
    if (MarkJumpBytes(version) == 96) {
        for (int i = 0; i < kOldMarkJumpCount; ++i) {
            out.f64(v.markJumpScale[i]);
            out.f64(v.markJumpX[i]);
            out.f64(v.markJumpY[i]);
        }
        return;
    }
    for (int i = 0; i < kMarkJumpCount; ++i) {
        out.f64(v.markJumpScale[i]);
        out.f64(v.markJumpX[i]);
        out.f64(v.markJumpY[i]);
        out.i32(v.markJumpLayerGroup[i]);
    }
    for (double value : v.block231a)
        out.f64(value);
    out.i32(v.block231aInt);
    for (double value : v.block231b)
        out.f64(value);
    out.i32(v.block231bInt);
}

// The pen table is written twice: first colour and width for every pen, then the print values for
// every pen.
void WriteMultiLinesAndPens(ByteWriter& out, const JwwHeaderDescription& h) {
    for (double value : h.values.multiLineSpacing)
        out.f64(value);
    out.f64(h.values.multiLineEndExtension);
    for (const Pen& pen : h.pens) {
        out.i32(pen.color);
        out.i32(pen.width);
    }
    for (const Pen& pen : h.pens) {
        out.i32(pen.printColor);
        out.i32(pen.printWidth);
        out.f64(pen.pointRadius);
    }
}

void WriteLineTables(ByteWriter& out, const JwwHeaderDescription& h) {
    for (const LineType& t : h.lineTypes) {
        for (int32_t value : {t.pattern, t.unitDots, t.pitch, t.printPitch})
            out.i32(value);
    }
    for (const RandomLine& r : h.randomLines) {
        for (int32_t value : {r.pattern, r.amplitude, r.pitch, r.printAmplitude, r.printPitch})
            out.i32(value);
    }
    for (const DoubleLineType& t : h.doubleLineTypes) {
        for (int32_t value : {t.pattern, t.unitDots, t.pitch, t.printPitch})
            out.i32(value);
    }
}

// Rows that a shorter section lacks are simply not written.
void WritePrintOptions(ByteWriter& out, int32_t version, const JwwHeaderDescription& h) {
    // Each row is written only if the version's section size reaches it, so a 104-byte section
    // stops before the 2.25 doubles.
    const JwwHeader& v = h.values;
    const int size = PrintOptionBytes(version);
    if (size == 0)
        return;
    for (int32_t value : v.options)
        out.i32(value);
    // Without an explicit option11, tens 3 and units 5 are stored as 35.
    out.i32(h.option11.value_or(v.option11Tens * 10 + v.option11Units));
    if (size < 104)
        return;
    for (int32_t value : v.ints223)
        out.i32(value);
    for (double value : v.doubles223)
        out.f64(value);
    if (size < 136)
        return;
    for (double value : v.doubles225)
        out.f64(value);
    if (size < 144)
        return;
    out.i32(v.solidColorMode);
    out.i32(v.solidDefaultColor);
}

// Like the pens, the colours are written in two passes: screen values first, then name and print
// values. The line types follow the same pattern.
void WriteExtendedTables(ByteWriter& out, StringMode mode, const JwwHeaderDescription& h) {
    for (const ExtendedColor& c : h.extendedColors) {
        out.i32(c.color);
        out.i32(c.width);
    }
    for (const ExtendedColor& c : h.extendedColors) {
        WriteText(out, mode, c.name);
        out.i32(c.printColor);
        out.i32(c.printWidth);
        out.f64(c.pointRadius);
    }
    for (const ExtendedLineType& t : h.extendedLineTypes) {
        for (int32_t value : {t.pattern, t.unitDots, t.pitch, t.printPitch})
            out.i32(value);
    }
    for (const ExtendedLineType& t : h.extendedLineTypes) {
        WriteText(out, mode, t.name);
        out.i32(t.segmentCount);
        // Every stored segment is written, whatever segmentCount says.
        for (double length : t.segments)
            out.f64(length);
    }
}

// The per-type text styles come first, then the current text settings.
void WriteTextSettings(ByteWriter& out, const JwwHeaderDescription& h) {
    for (const TextStyle& t : h.textTypes) {
        out.f64(t.width);
        out.f64(t.height);
        out.f64(t.spacing);
        out.i32(t.color);
    }
    const JwwHeader& v = h.values;
    out.f64(v.textWidth);
    out.f64(v.textHeight);
    out.f64(v.textSpacing);
    out.i32(v.textColor);
    out.i32(v.textType);
    out.f64(v.arrangeSpacing);
    out.f64(v.arrangeCount);
    out.i32(v.referenceShift);
    for (double value : v.shiftX)
        out.f64(value);
    for (double value : v.shiftY)
        out.f64(value);
}

} // namespace

// The test is strictly greater, so 2.30 itself keeps the 28-byte form.
int ShadowStudyBytes(int32_t version) {
    return version > 230 ? 44 : 28;
}

int MarkJumpBytes(int32_t version) {
    return version > 230 ? 280 : 96;
}

// Only 220, 223 and 225 match exactly. Other versions below 230, such as 221, get 0, and
// WritePrintOptions then writes nothing.
int PrintOptionBytes(int32_t version) {
    switch (version) {
    case 220:
        return 44;
    case 223:
        return 104;
    case 225:
        return 136;
    default:
        return version >= 230 ? 144 : 0;
    }
}

// The sections are written back to back in file order with no padding, so the entity list starts
// right where out ends.
void WriteJwwHeader(ByteWriter& out, const RecordFormat& format,
                    const JwwHeaderDescription& header) {
    CheckTables(header);
    WriteStart(out, format, header);
    WritePaperAndLayers(out, header);
    WriteReservedAndDimensions(out, header.values);
    WritePrintAndGrid(out, header.values);
    WriteNames(out, format.strings, header);
    WriteShadowStudy(out, format.version, header.values);
    WriteViews(out, header.values);
    WriteMarkJumps(out, format.version, header.values);
    WriteMultiLinesAndPens(out, header);
    WriteLineTables(out, header);
    WritePrintOptions(out, format.version, header);
    // Versions before 4.20 skip the extended tables, and the text settings follow the line tables
    // directly.
    if (format.version >= kFirstVersionWithExtendedTables)
        WriteExtendedTables(out, format.strings, header);
    WriteTextSettings(out, header);
}

} // namespace torvane::testing
