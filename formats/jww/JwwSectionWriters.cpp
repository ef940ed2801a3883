// SPDX-License-Identifier: MIT
#include "formats/jww/JwwSectionWriters.h"

#include "text/ShiftJis.h"

namespace torvane::jww {
namespace {

using archive::ArchiveWriter;
using text::StripControlsAndMarks;

// This is the floor for the maximum line width when the target limits it; writeDimensionSettings
// applies it.
constexpr int32_t kLowestMaxLineWidth = -101;

// The header in the layout of `target`; fields that the target lacks or that
// it reads differently are adjusted here, on the way out.
class HeaderWriter {
public:
    // Only references are held, so the writer, document and header must outlive write(). Every
    // version choice below asks target_, not doc.header.version.
    HeaderWriter(ArchiveWriter& out, const JwwDocument& doc, FormatVersion target)
        : out_(out), doc_(doc), h_(doc.header), target_(target) {}

    // Each call appends to the stream in file order, so reordering them changes the layout. Table
    // loops write as many records as each vector holds, so every caller in these files checks
    // HasFixedTables first.
    void write() {
        writeStart();
        writePaperAndLayers();
        // This writes 56 zero bytes.
        out_.zeros(14 * 4); // reserved values
        writeDimensionSettings();
        writePrintAndGrid();
        writeNames();
        writeShadowStudy();
        writeViews();
        writeMarkJumps();
        writeMultiLinesAndScreenPens();
        writePrintPens();
        writeLineTypes();
        writeRandomAndDoubleLines();
        writePrintOptions();
        // Without these tables the text types follow the print options directly.
        if (target_.hasExtendedTables()) {
            writeExtendedColors();
            writeExtendedLineTypes();
        }
        writeTextTypes();
        writeTextSettings();
    }

private:
    void writeStart() {
        // The signature is copied byte for byte. The version that follows is the target's number,
        // so a conversion relabels the drawing.
        out_.bytes({reinterpret_cast<const uint8_t*>(h_.signature.data()), h_.signature.size()});
        out_.i32(target_.number());
        out_.string(h_.memo);
    }

    void writePaperAndLayers() {
        out_.i32(h_.paperSize);
        out_.i32(h_.writeLayerGroup);
        // Each group record is followed by its 16 layers, so a layer's index is 16 × group +
        // layer. For example, group 2, layer 5 is layers[37].
        for (int g = 0; g < kLayerGroupCount; ++g) {
            const LayerGroup& group = doc_.layerGroups[g];
            out_.i32(group.state);
            out_.i32(group.writeLayer);
            out_.f64(group.scale);
            out_.i32(group.protection);
            for (int l = 0; l < 16; ++l) {
                const Layer& layer = doc_.layers[16 * g + l];
                out_.i32(layer.state);
                out_.i32(layer.protection);
            }
        }
    }

    void writeDimensionSettings() {
        for (int32_t value : h_.dimensionSettings)
            out_.i32(value);
        out_.i32(0); // reserved
        int32_t maxWidth = h_.maxLineWidth;
        // Only a target that limits the width is clamped. For example, -150 becomes -101, while
        // -50 or -101 go out unchanged.
        if (target_.limitsMaxLineWidth() && maxWidth < kLowestMaxLineWidth)
            maxWidth = kLowestMaxLineWidth;
        out_.i32(maxWidth);
    }

    void writePrintAndGrid() {
        out_.f64(h_.printOriginX);
        out_.f64(h_.printOriginY);
        out_.f64(h_.printScale);
        out_.i32(h_.printSetting);
        out_.i32(h_.gridMode);
        out_.f64(h_.gridMinInterval);
        out_.f64(h_.gridIntervalX);
        out_.f64(h_.gridIntervalY);
        out_.f64(h_.gridOriginX);
        out_.f64(h_.gridOriginY);
    }

    void writeNames() {
        // All layer names come first, then all group names. Each name is cleaned in a copy, and
        // the document is left as it is.
        for (const Layer& layer : doc_.layers)
            out_.string(StripControlsAndMarks(layer.name));
        for (const LayerGroup& group : doc_.layerGroups)
            out_.string(StripControlsAndMarks(group.name));
    }

    void writeShadowStudy() {
        out_.f64(h_.shadowLevel);
        out_.f64(h_.latitude);
        out_.i32(h_.shadow9to15);
        out_.f64(h_.wallShadowLevel);
        // Older targets end this section after the wall shadow level.
        if (target_.hasSkyMapFields()) {
            out_.f64(h_.skyMapLevel);
            out_.f64(h_.skyMapRadius);
        }
    }

    void writeViews() {
        out_.i32(h_.millimetre25D);
        out_.f64(h_.screenScale);
        out_.f64(h_.screenOriginX);
        out_.f64(h_.screenOriginY);
        out_.f64(h_.rangeScale);
        out_.f64(h_.rangeOriginX);
        out_.f64(h_.rangeOriginY);
    }

    void writeMarkJumps() {
        // Newer targets hold eight jumps, each with a layer group, followed by the block231a and
        // block231b values. Older targets hold four jumps without layer groups and nothing after
        // them.
        const bool full = target_.hasEightMarkJumps();
        for (int i = 0; i < (full ? 8 : 4); ++i) {
            out_.f64(h_.markJumpScale[i]);
            out_.f64(h_.markJumpX[i]);
            out_.f64(h_.markJumpY[i]);
            if (full)
                out_.i32(h_.markJumpLayerGroup[i]);
        }
        if (!full)
            return;
        for (double value : h_.block231a)
            out_.f64(value);
        out_.i32(h_.block231aInt);
        for (double value : h_.block231b)
            out_.f64(value);
        out_.i32(h_.block231bInt);
    }

    void writeMultiLinesAndScreenPens() {
        for (double value : h_.multiLineSpacing)
            out_.f64(value);
        out_.f64(h_.multiLineEndExtension);
        // Screen pens go here and print pens in writePrintPens, so the same vector is walked
        // twice, each pass writing different fields.
        for (const Pen& pen : doc_.pens) {
            out_.i32(pen.color);
            out_.i32(pen.width);
        }
    }

    void writePrintPens() {
        for (const Pen& pen : doc_.pens) {
            out_.i32(pen.printColor);
            out_.i32(pen.printWidth);
            out_.f64(pen.pointRadius);
        }
    }

    void writeLineTypes() {
        for (const LineType& type : doc_.lineTypes) {
            out_.i32(type.pattern);
            out_.i32(type.unitDots);
            out_.i32(type.pitch);
            out_.i32(type.printPitch);
        }
    }

    void writeRandomAndDoubleLines() {
        for (const RandomLine& line : doc_.randomLines) {
            out_.i32(line.pattern);
            out_.i32(line.amplitude);
            out_.i32(line.pitch);
            out_.i32(line.printAmplitude);
            out_.i32(line.printPitch);
        }
        for (const DoubleLineType& type : doc_.doubleLineTypes) {
            out_.i32(type.pattern);
            out_.i32(type.unitDots);
            out_.i32(type.pitch);
            out_.i32(type.printPitch);
        }
    }

    // Option 11 is held split in its tens and units; older versions read
    // only the units.
    int32_t option11() const {
        // With tens, tens 2 and units 3 give 23, while tens of 0 or less give units + 10, so units
        // 3 give 13. Without tens, units 3 go out as 3.
        if (!target_.hasOption11Tens())
            return h_.option11Units;
        return h_.option11Tens > 0 ? h_.option11Units + 10 * h_.option11Tens
                                   : h_.option11Units + 10;
    }

    void writePrintOptions() {
        // Targets without print options end the section here and also skip the solid colour
        // settings.
        if (!target_.hasPrintOptions())
            return;
        for (int32_t value : h_.options)
            out_.i32(value);
        out_.i32(option11());
        // Each later block is appended only when the target has it, always in this order.
        if (target_.hasPrintValues223()) {
            for (int32_t value : h_.ints223)
                out_.i32(value);
            for (double value : h_.doubles223)
                out_.f64(value);
        }
        if (target_.hasPrintValues225()) {
            for (double value : h_.doubles225)
                out_.f64(value);
        }
        if (target_.hasSolidColorSettings()) {
            out_.i32(h_.solidColorMode);
            out_.i32(h_.solidDefaultColor);
        }
    }

    // Two passes run over the same vector: first every screen colour and width, then every name
    // with its print settings.
    void writeExtendedColors() {
        for (const ExtendedColor& color : doc_.extendedColors) {
            out_.i32(color.color);
            out_.i32(color.width);
        }
        for (const ExtendedColor& color : doc_.extendedColors) {
            out_.string(StripControlsAndMarks(color.name));
            out_.i32(color.printColor);
            out_.i32(color.printWidth);
            out_.f64(color.pointRadius);
        }
    }

    void writeExtendedLineTypes() {
        // As with the colours, all pattern records come first, then each name with its segment
        // count and segment lengths.
        for (const ExtendedLineType& type : doc_.extendedLineTypes) {
            out_.i32(type.pattern);
            out_.i32(type.unitDots);
            out_.i32(type.pitch);
            out_.i32(type.printPitch);
        }
        for (const ExtendedLineType& type : doc_.extendedLineTypes) {
            out_.string(StripControlsAndMarks(type.name));
            out_.i32(type.segmentCount);
            for (double length : type.segments)
                out_.f64(length);
        }
    }

    // The text types and settings end the header; the callers write the entity count next.
    void writeTextTypes() {
        for (const TextStyle& type : doc_.textTypes) {
            out_.f64(type.width);
            out_.f64(type.height);
            out_.f64(type.spacing);
            out_.i32(type.color);
        }
    }

    void writeTextSettings() {
        out_.f64(h_.textWidth);
        out_.f64(h_.textHeight);
        out_.f64(h_.textSpacing);
        out_.i32(h_.textColor);
        out_.i32(h_.textType);
        out_.f64(h_.arrangeSpacing);
        out_.f64(h_.arrangeCount);
        out_.i32(h_.referenceShift);
        for (double value : h_.shiftX)
            out_.f64(value);
        for (double value : h_.shiftY)
            out_.f64(value);
    }

    ArchiveWriter& out_;
    const JwwDocument& doc_;
    const JwwHeader& h_;
    FormatVersion target_;
};

} // namespace

// The image count goes first, then each image's name and byte count, with the bytes only when the
// image is named. The streaming writers pass an empty span, which writes just a count of 0.
void WriteImageSection(ArchiveWriter& out, std::span<const EmbeddedImageData> images) {
    out.i32(static_cast<int32_t>(images.size()));
    for (const EmbeddedImageData& image : images) {
        out.string(image.name);
        out.i32(static_cast<int32_t>(image.bytes.size()));
        if (!image.name.empty())
            out.bytes(image.bytes);
    }
}

void WriteJwwHeader(ArchiveWriter& out, const JwwDocument& doc, FormatVersion target) {
    // A temporary HeaderWriter lives only for this call.
    HeaderWriter(out, doc, target).write();
}

bool HasFixedTables(const JwwDocument& doc) {
    // Every table is written at a fixed count of records, so one vector of another length would
    // shift all later fields. Checking first lets callers refuse before any byte is written.
    return doc.layerGroups.size() == kLayerGroupCount && doc.layers.size() == kLayerCount &&
           doc.pens.size() == kPenCount && doc.lineTypes.size() == kLineTypeCount &&
           doc.randomLines.size() == kRandomLineCount &&
           doc.doubleLineTypes.size() == kDoubleLineTypeCount &&
           doc.textTypes.size() == kTextTypeCount &&
           doc.extendedColors.size() == kExtendedColorCount &&
           doc.extendedLineTypes.size() == kExtendedLineTypeCount;
}

} // namespace torvane::jww
