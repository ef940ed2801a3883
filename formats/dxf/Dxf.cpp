// SPDX-License-Identifier: MIT
// The DXF of a whole document, and of a drawing streamed in two passes: the
// first surveys the entities of its list without keeping them (the extents
// and styles of the header and tables come before the entities), the
// second reads them again and writes each one as it is read.
#include "formats/dxf/Dxf.h"

#include "formats/archive/EntityReader.h"
#include "formats/archive/WriteRun.h"
#include "formats/dxf/DxfWriter.h"

namespace torvane {
namespace {

using archive::ArchiveError;
using archive::ArchiveReader;
using archive::WriteError;
using messages::Message;
using messages::MessageId;

// Throws rather than returns, because it is called from inside the write callback. RunWriteInto
// catches the WriteError and returns it as the failure, with DrawingChanged as the reason and
// `what` as its detail.
[[noreturn]] void SourceChanged(Message what) {
    throw WriteError{{MessageId::DrawingChanged, {std::move(what)}}};
}

// The survey asks this function for the scale of each layer group number `g`. It captures the span
// and the paper-units flag, so the groups must still exist when the survey calls it.
dxf::Survey SurveyFor(std::span<const LayerGroup> groups, const DxfOptions& options) {
    return dxf::Survey([groups, paper = options.paperUnits](uint16_t g) {
        return dxf::GroupScale(groups, g, paper);
    });
}

// Adds every entity of the store one kind after another, not in the store's `order`. Only the
// top-level store is walked here; block contents reach the survey through `finish`.
void SurveyStore(dxf::Survey& survey, const EntityStore& s) {
    for (size_t i = 0; i < s.lines.size(); ++i)
        survey.add(s.lines[i]);
    for (size_t i = 0; i < s.arcs.size(); ++i)
        survey.add(s.arcs[i]);
    for (size_t i = 0; i < s.points.size(); ++i)
        survey.add(s.points[i]);
    for (size_t i = 0; i < s.texts.size(); ++i)
        survey.add(s.texts[i]);
    for (size_t i = 0; i < s.dimensions.size(); ++i)
        survey.add(s.dimensions[i]);
    for (size_t i = 0; i < s.solids.size(); ++i)
        survey.add(s.solids[i]);
    for (size_t i = 0; i < s.blocks.size(); ++i)
        survey.add(s.blocks[i]);
}

// Shared by the whole and streamed writes. The header and tables come from `survey`, and
// `entities` runs inside `writer.write` to emit the entity records. Any exception it throws other
// than WriteError or bad_alloc leaves RunWriteInto.
template <class WriteEntities>
Result<void> Write(const dxf::DrawingView& view, const dxf::Survey& survey, OutputFile& file,
                   const DxfOptions& options, WriteEntities&& entities) {
    return archive::RunWriteInto(file, [&](archive::ArchiveWriter& out) {
        dxf::DxfOutput dxf(out);
        dxf::DrawingWriter writer(dxf, view, survey, options);
        writer.write([&] { entities(writer); });
    });
}

// The survey must be complete, `finish` included, before Write starts, because the writer takes
// the header and table contents from it. The entities are then written as top-level entities in
// the store's `order`.
Result<void> WriteWhole(const dxf::DrawingView& view, const EntityStore& entities, OutputFile& file,
                        const DxfOptions& options) {
    dxf::Survey survey = SurveyFor(view.layerGroups, options);
    SurveyStore(survey, entities);
    survey.finish(view.blocks);
    return Write(view, survey, file, options, [&](dxf::DrawingWriter& writer) {
        for (size_t i = 0; i < entities.order.size(); ++i)
            writer.topLevel(entities, entities.order[i]);
    });
}

// A figure builds its view directly in WriteDxfFile, with no layers, write group 0 and the default
// pen tables.
dxf::DrawingView ViewOf(const JwwDocument& doc) {
    return {doc.layerGroups, doc.layers, doc.header.writeLayerGroup, doc.blockDefinitions,
            PenTables::of(doc)};
}

// The first pass: each entity surveyed as it is read.
class SurveySink final : public archive::EntitySink {
public:
    // Keeps a reference, so the survey must outlive the sink.
    explicit SurveySink(dxf::Survey& survey) : survey_(survey) {}

    void add(Line e) override { survey_.add(e); }
    void add(Arc e) override { survey_.add(e); }
    void add(Point e) override { survey_.add(e); }
    void add(Text e) override { survey_.add(e); }
    void add(Dimension e) override { survey_.add(e); }
    void add(Solid e) override { survey_.add(e); }
    void add(BlockInsert e) override { survey_.add(e); }

private:
    dxf::Survey& survey_;
};

// The second pass: each entity written as it is read.
class WritingSink final : public archive::EntitySink {
public:
    WritingSink(dxf::DrawingWriter& writer, const ImageTextRewrite& rewriteImageText)
        : writer_(writer), rewriteImageText_(rewriteImageText) {}

    void add(Line e) override { writer_.topLevel(e); }
    void add(Arc e) override { writer_.topLevel(e); }
    void add(Point e) override { writer_.topLevel(e); }
    void add(Text e) override {
        // An empty function leaves the text unchanged; dimension texts never pass through here.
        if (rewriteImageText_)
            e.text = rewriteImageText_(std::move(e.text));
        writer_.topLevel(e);
    }
    void add(Dimension e) override { writer_.topLevel(e); }
    void add(Solid e) override { writer_.topLevel(e); }
    void add(BlockInsert e) override { writer_.topLevel(e); }

private:
    dxf::DrawingWriter& writer_;
    // Held by reference, so the function passed to StreamDxfFile must outlive the sink, which it
    // does within that call.
    const ImageTextRewrite& rewriteImageText_;
};

} // namespace

Result<void> WriteDxfFile(const JwwDocument& doc, OutputFile& file, const DxfOptions& options) {
    return WriteWhole(ViewOf(doc), doc.entities, file, options);
}

Result<void> WriteDxfFile(const JwsDocument& doc, OutputFile& file, const DxfOptions& options) {
    const dxf::DrawingView view{
        doc.layerGroups, {}, 0, doc.blockDefinitions, PenTables::defaults()};
    return WriteWhole(view, doc.entities, file, options);
}

DxfDrawingScan::DxfDrawingScan() = default;
DxfDrawingScan::~DxfDrawingScan() = default;
DxfDrawingScan::DxfDrawingScan(DxfDrawingScan&&) noexcept = default;
DxfDrawingScan& DxfDrawingScan::operator=(DxfDrawingScan&&) noexcept = default;

// The scan is reset first, so what an earlier scan left never mixes with this one. The scale
// function refers to `doc`, which must outlive `scan.survey`.
bool ScanJwwFileForDxf(JwwDocument& doc, DxfDrawingScan& scan, const std::filesystem::path& path,
                       const JwwReadOptions& readOptions, const DxfOptions& dxfOptions) {
    scan = DxfDrawingScan{};
    scan.keepCharactersWithoutCp932 = readOptions.keepCharactersWithoutCp932;
    // The layer groups are read before the first entity comes.
    scan.survey = std::make_unique<dxf::Survey>([&doc, paper = dxfOptions.paperUnits](uint16_t g) {
        return dxf::GroupScale(doc.layerGroups, g, paper);
    });
    SurveySink sink(*scan.survey);
    // Also records in `scan.entityListOffset` where the list starts, which StreamDxfFile later
    // skips to. `finish` runs even when the read stopped early; the return value tells the caller
    // whether it may stream.
    const bool complete = ReadJwwFileInto(doc, sink, scan.entityListOffset, path, readOptions);
    scan.survey->finish(doc.blockDefinitions);
    return complete;
}

Result<void> StreamDxfFile(const JwwDocument& doc, const DxfDrawingScan& scan,
                           const std::filesystem::path& source, OutputFile& file,
                           const DxfOptions& options, const ImageTextRewrite& rewriteImageText,
                           const OpenedFile* opened) {
    // A default-constructed or reset scan has no survey; streaming needs one.
    if (!scan.survey)
        return Fail({MessageId::NotScanned, {}});
    Result<ArchiveReader> reader = ArchiveReader::Open(source, opened);
    if (!reader)
        return Fail({MessageId::CannotOpenAgain, {reader.error()}});
    ArchiveReader& in = *reader;
    // Strings must decode exactly as they did in the first pass, or the written texts would differ
    // from what was surveyed.
    in.keepingCharacters(scan.keepCharactersWithoutCp932);
    const dxf::Survey& survey = *scan.survey;
    return Write(ViewOf(doc), survey, file, options, [&](dxf::DrawingWriter& writer) {
        // These checks run inside the write callback so that a mismatch fails the write and the
        // output is never complete. The size recorded by the first read is compared first, before
        // any entity is read.
        if (in.fileSize() != doc.report.fileSize)
            SourceChanged({MessageId::ChangedSize, {}});
        WritingSink sink(writer, rewriteImageText);
        try {
            // The reader has just been opened at the start of the file, so skipping the recorded
            // offset lands on the list's count.
            in.skip(scan.entityListOffset);
            const uint32_t count = in.count();
            // The survey's header and tables describe exactly the entities it counted, so a
            // different count stops the write before any entity is emitted.
            if (count != survey.entityCount())
                SourceChanged({MessageId::ChangedEntityCount, {}});
            archive::ReaderClassTable classes;
            archive::ReadEntityList<archive::EntitySink>(in, doc.header.version, count, sink,
                                                         classes);
        } catch (const ArchiveError& e) {
            // Only ArchiveError is converted here, into a WriteError carrying its reason and byte
            // offset. WriteErrors thrown by SourceChanged or the writer pass through this catch
            // untouched.
            SourceChanged({MessageId::StoppedAtByte, {e.reason, std::to_string(e.offset)}});
        }
    });
}

} // namespace torvane
