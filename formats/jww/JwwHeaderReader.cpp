// SPDX-License-Identifier: MIT
#include "formats/jww/JwwHeaderReader.h"

namespace torvane::jww {
namespace {

using archive::ArchiveError;
using archive::ArchiveReader;

using messages::Message;
using messages::MessageId;

// Reads one section of the header; a read that stops names the section.
template <class Fn> void Section(MessageId name, Fn&& read) {
    // Adds the section's name to the reason of a failed read by wrapping it in InHeaderSection.
    // Then it rethrows the same exception object. Exceptions other than ArchiveError pass through
    // untouched.
    try {
        read();
    } catch (ArchiveError& e) {
        e.reason = Message{MessageId::InHeaderSection, {std::move(e.reason), Message{name, {}}}};
        throw;
    }
}

// The file stores each layer group's values followed by its 16 layers, so layers land group by
// group: layer 3 of group 1 goes to doc.layers[16 * 1 + 3] = doc.layers[19].
void ReadPaperAndLayers(ArchiveReader& in, JwwDocument& doc) {
    JwwHeader& h = doc.header;
    h.paperSize = in.i32();
    h.writeLayerGroup = in.i32();
    for (int g = 0; g < kLayerGroupCount; ++g) {
        LayerGroup& group = doc.layerGroups[g];
        group.state = in.i32();
        group.writeLayer = in.i32();
        group.scale = in.f64();
        group.protection = in.i32();
        for (int l = 0; l < 16; ++l) {
            Layer& layer = doc.layers[16 * g + l];
            layer.state = in.i32();
            layer.protection = in.i32();
        }
    }
}

void ReadReserved(ArchiveReader& in, JwwHeader& h) {
    // Reads one int32 for each element of the array, so the array's size fixes how many bytes this
    // section takes.
    for (int32_t& value : h.reserved)
        value = in.i32();
}

void ReadDimensionSettings(ArchiveReader& in, JwwHeader& h) {
    for (int32_t& value : h.dimensionSettings)
        value = in.i32();
    h.dimensionReserved = in.i32();
    h.maxLineWidth = in.i32();
}

void ReadPrintAndGrid(ArchiveReader& in, JwwHeader& h) {
    h.printOriginX = in.f64();
    h.printOriginY = in.f64();
    h.printScale = in.f64();
    h.printSetting = in.i32();
    h.gridMode = in.i32();
    h.gridMinInterval = in.f64();
    h.gridIntervalX = in.f64();
    h.gridIntervalY = in.f64();
    h.gridOriginX = in.f64();
    h.gridOriginY = in.f64();
}

void ReadNames(ArchiveReader& in, JwwDocument& doc) {
    // The file holds every layer name before any group name, so the two loops must stay in this
    // order.
    for (Layer& layer : doc.layers)
        layer.name = in.string();
    for (LayerGroup& group : doc.layerGroups)
        group.name = in.string();
}

void ReadShadowStudy(ArchiveReader& in, JwwHeader& h) {
    h.shadowLevel = in.f64();
    h.latitude = in.f64();
    h.shadow9to15 = in.i32();
    h.wallShadowLevel = in.f64();
    // Versions with the sky map fields always read both doubles to keep the stream in step. The
    // doubles are stored only when the version has the sky map. Otherwise the header's values stay
    // unchanged.
    if (h.version.hasSkyMapFields()) {
        double skyMapLevel = in.f64();
        double skyMapRadius = in.f64();
        if (h.version.hasSkyMap()) {
            h.skyMapLevel = skyMapLevel;
            h.skyMapRadius = skyMapRadius;
        }
    }
}

void ReadViews(ArchiveReader& in, JwwHeader& h) {
    h.millimetre25D = in.i32();
    h.screenScale = in.f64();
    h.screenOriginX = in.f64();
    h.screenOriginY = in.f64();
    h.rangeScale = in.f64();
    h.rangeOriginX = in.f64();
    h.rangeOriginY = in.f64();
}

void ReadMarkJumps(ArchiveReader& in, JwwHeader& h) {
    // Newer layouts hold 8 jumps, each three doubles and a layer group, followed by the two
    // block231 runs. Older ones hold 4 jumps of three doubles (4 × 24 = 96 bytes). In that case
    // jumps 4 to 7 and every markJumpLayerGroup are left unchanged.
    const bool full = h.version.hasEightMarkJumps();
    const int jumps = full ? 8 : 4;
    for (int i = 0; i < jumps; ++i) {
        h.markJumpScale[i] = in.f64();
        h.markJumpX[i] = in.f64();
        h.markJumpY[i] = in.f64();
        if (full)
            h.markJumpLayerGroup[i] = in.i32();
    }
    if (!full)
        return;
    for (double& value : h.block231a)
        value = in.f64();
    h.block231aInt = in.i32();
    for (double& value : h.block231b)
        value = in.f64();
    h.block231bInt = in.i32();
}

void ReadMultiLinesAndScreenPens(ArchiveReader& in, JwwDocument& doc) {
    // Screen colour and width are read here for every pen. The print values of the same pens come
    // in the next section.
    for (double& value : doc.header.multiLineSpacing)
        value = in.f64();
    doc.header.multiLineEndExtension = in.f64();
    for (Pen& pen : doc.pens) {
        pen.color = in.i32();
        pen.width = in.i32();
    }
}

void ReadPrintPens(ArchiveReader& in, JwwDocument& doc) {
    // This is a second pass over the same pens, filling in the print fields that the file stores
    // after all the screen values.
    for (Pen& pen : doc.pens) {
        pen.printColor = in.i32();
        pen.printWidth = in.i32();
        pen.pointRadius = in.f64();
    }
}

void ReadLineTypes(ArchiveReader& in, JwwDocument& doc) {
    for (LineType& type : doc.lineTypes) {
        type.pattern = in.i32();
        type.unitDots = in.i32();
        type.pitch = in.i32();
        type.printPitch = in.i32();
    }
}

void ReadRandomAndDoubleLines(ArchiveReader& in, JwwDocument& doc) {
    for (RandomLine& line : doc.randomLines) {
        line.pattern = in.i32();
        line.amplitude = in.i32();
        line.pitch = in.i32();
        line.printAmplitude = in.i32();
        line.printPitch = in.i32();
    }
    for (DoubleLineType& type : doc.doubleLineTypes) {
        type.pattern = in.i32();
        type.unitDots = in.i32();
        type.pitch = in.i32();
        type.printPitch = in.i32();
    }
}

// It grows with the early 2.x versions; rows it lacks keep their defaults.
void ReadPrintOptions(ArchiveReader& in, JwwHeader& h) {
    // Each version check returns early, so a file gets only the rows its version has. For example,
    // a version with hasPrintOptions but without hasPrintValues223 reads the options and option
    // 11, and then stops.
    if (!h.version.hasPrintOptions())
        return;
    for (int32_t& value : h.options)
        value = in.i32();
    // One int32 carries two digits: 37 gives tens 3 and units 7. Because integer division
    // truncates toward zero, -37 gives -3 and -7.
    int32_t option11 = in.i32();
    h.option11Tens = option11 / 10;
    h.option11Units = option11 % 10;
    if (!h.version.hasPrintValues223())
        return;
    for (int32_t& value : h.ints223)
        value = in.i32();
    for (double& value : h.doubles223)
        value = in.f64();
    if (!h.version.hasPrintValues225())
        return;
    for (double& value : h.doubles225)
        value = in.f64();
    if (!h.version.hasSolidColorSettings())
        return;
    h.solidColorMode = in.i32();
    h.solidDefaultColor = in.i32();
}

void ReadExtendedColors(ArchiveReader& in, JwwDocument& doc) {
    // Two passes: the screen colour and width of every entry first, then each entry's name and
    // print values.
    for (ExtendedColor& color : doc.extendedColors) {
        color.color = in.i32();
        color.width = in.i32();
    }
    for (ExtendedColor& color : doc.extendedColors) {
        color.name = in.string();
        color.printColor = in.i32();
        color.printWidth = in.i32();
        color.pointRadius = in.f64();
    }
}

void ReadExtendedLineTypes(ArchiveReader& in, JwwDocument& doc) {
    // As with the colours, all the pattern values come before any name. In the second loop every
    // element of segments is read whatever segmentCount holds, so the section's length does not
    // depend on that count.
    for (ExtendedLineType& type : doc.extendedLineTypes) {
        type.pattern = in.i32();
        type.unitDots = in.i32();
        type.pitch = in.i32();
        type.printPitch = in.i32();
    }
    for (ExtendedLineType& type : doc.extendedLineTypes) {
        type.name = in.string();
        type.segmentCount = in.i32();
        for (double& length : type.segments)
            length = in.f64();
    }
}

void ReadTextTypes(ArchiveReader& in, JwwDocument& doc) {
    for (TextStyle& type : doc.textTypes) {
        type.width = in.f64();
        type.height = in.f64();
        type.spacing = in.f64();
        type.color = in.i32();
    }
}

void ReadTextSettings(ArchiveReader& in, JwwHeader& h) {
    h.textWidth = in.f64();
    h.textHeight = in.f64();
    h.textSpacing = in.f64();
    h.textColor = in.i32();
    h.textType = in.i32();
    h.arrangeSpacing = in.f64();
    h.arrangeCount = in.f64();
    h.referenceShift = in.i32();
    for (double& value : h.shiftX)
        value = in.f64();
    for (double& value : h.shiftY)
        value = in.f64();
}

} // namespace

// Must run first: the version read here chooses the layout that ReadSettings and ReadTables
// follow.
void ReadSignatureAndVersion(ArchiveReader& in, JwwDocument& doc) {
    JwwHeader& h = doc.header;
    Section(MessageId::SectionSignature, [&] {
        // Fills the signature array in place with exactly as many bytes as it holds, with no
        // length prefix.
        in.bytes({reinterpret_cast<uint8_t*>(h.signature.data()), h.signature.size()});
    });
    Section(MessageId::SectionVersion, [&] { h.version = FormatVersion{in.i32()}; });
}

void ReadMemo(ArchiveReader& in, JwwDocument& doc) {
    Section(MessageId::SectionMemo, [&] { doc.header.memo = in.string(); });
}

// The sections run in file order; each is wrapped so that a failure names the section it stopped
// in. The header's version must already be read.
void ReadSettings(ArchiveReader& in, JwwDocument& doc) {
    JwwHeader& h = doc.header;
    Section(MessageId::SectionPaperAndLayers, [&] { ReadPaperAndLayers(in, doc); });
    Section(MessageId::SectionReservedValues, [&] { ReadReserved(in, h); });
    Section(MessageId::SectionDimensionSettings, [&] { ReadDimensionSettings(in, h); });
    Section(MessageId::SectionPrintAndGrid, [&] { ReadPrintAndGrid(in, h); });
    Section(MessageId::SectionLayerNames, [&] { ReadNames(in, doc); });
    Section(MessageId::SectionShadowStudy, [&] { ReadShadowStudy(in, h); });
    Section(MessageId::SectionViews, [&] { ReadViews(in, h); });
    Section(MessageId::SectionMarkJumps, [&] { ReadMarkJumps(in, h); });
    Section(MessageId::SectionMultiLinesAndScreenPens,
            [&] { ReadMultiLinesAndScreenPens(in, doc); });
    Section(MessageId::SectionPrintPens, [&] { ReadPrintPens(in, doc); });
    Section(MessageId::SectionLineTypes, [&] { ReadLineTypes(in, doc); });
    Section(MessageId::SectionRandomAndDoubleLines, [&] { ReadRandomAndDoubleLines(in, doc); });
    Section(MessageId::SectionPrintOptions, [&] { ReadPrintOptions(in, h); });
}

void ReadTables(ArchiveReader& in, JwwDocument& doc) {
    // The extended colour and line type sections appear only in versions with hasExtendedTables.
    // The text types and text settings follow in every version.
    if (doc.header.version.hasExtendedTables()) {
        Section(MessageId::SectionExtendedColours, [&] { ReadExtendedColors(in, doc); });
        Section(MessageId::SectionExtendedLineTypes, [&] { ReadExtendedLineTypes(in, doc); });
    }
    Section(MessageId::SectionTextTypes, [&] { ReadTextTypes(in, doc); });
    Section(MessageId::SectionTextSettings, [&] { ReadTextSettings(in, doc.header); });
}

} // namespace torvane::jww
