// SPDX-License-Identifier: MIT
// A drawing or figure converted to DXF: the steps of ConvertJwwFile and
// ConvertJwsFile, with the whole document read (DXF puts the blocks before
// the entities, so the drawing is held while it is written).
#include "conversion/DxfConversion.h"

#include "conversion/ConversionSteps.h"
#include "conversion/SourceStamp.h"
#include "files/Backup.h"
#include "formats/dxf/Dxf.h"
#include "formats/jws/Jws.h"
#include "formats/jww/Jww.h"
#include "images/EmbeddedImages.h"

#include <optional>
#include <vector>

namespace torvane {
namespace {

using namespace conversion;

// Clears both documents and the image list on every way out.
class ClearDocumentsOnExit {
public:
    explicit ClearDocumentsOnExit(ConversionJob& job) : job_(job) {}
    ~ClearDocumentsOnExit() {
        ClearEmbeddedImageList(job_.jww.images);
        ClearDocument(job_.jww);
        ClearDocument(job_.jws);
    }
    ClearDocumentsOnExit(const ClearDocumentsOnExit&) = delete;
    ClearDocumentsOnExit& operator=(const ClearDocumentsOnExit&) = delete;

private:
    ConversionJob& job_;
};

DxfOptions OptionsOf(const Settings& settings) {
    return DxfOptions{settings.dxfPaperUnits != 0};
}

ConversionOutcome ConvertFigure(const std::filesystem::path& source,
                                const std::filesystem::path& destination, ConversionJob& job,
                                RunLedger& ledger) {
    ConversionOutcome outcome;
    JwsDocument& doc = job.jws;
    ReadJwsFile(doc, source);
    outcome.read = doc.report;
    if (!AcceptRead(source, doc.report, doc.header.version, job, outcome))
        return outcome;
    if (doc.header.entityCount == 0) {
        Stop(outcome, job, OutcomeKind::NothingToConvert,
             messages::Message{messages::MessageId::NothingToConvert, {}});
        return outcome;
    }
    RewriteImageTexts(doc.entities, doc.blockDefinitions, ImageTextRewriter(job.settings));
    const bool written = WriteReplacingWithBackup(
        source, destination, ledger, job, outcome, [&](OutputFile& file, std::string& failure) {
            return WriteDxfFile(doc, file, OptionsOf(job.settings), &failure);
        });
    if (written)
        SetWrittenResult(doc.report, outcome);
    return outcome;
}

// Reads the whole drawing, extracting its images into the staging folder;
// false when it cannot be converted, the outcome saying why.
bool ReadDrawing(const std::filesystem::path& source, const std::filesystem::path& destination,
                 ConversionJob& job, ImageStaging& images, ConversionOutcome& outcome) {
    JwwReadOptions options;
    options.extractImages = true;
    options.listImages = true;
    options.imageFolder = [&images]() -> std::optional<std::string> {
        if (!images.create())
            return std::nullopt;
        return images.folder();
    };
    try {
        ReadJwwFile(job.jww, source, options);
    } catch (const ImageFolderError&) {
        Stop(outcome, job, OutcomeKind::WriteFailed,
             messages::Message{messages::MessageId::CannotStageImages,
                               {destination.string(), images.error()}});
        return false;
    }
    outcome.read = job.jww.report;
    return AcceptRead(source, job.jww.report, job.jww.header.version, job, outcome);
}

ConversionOutcome ConvertDrawing(const std::filesystem::path& source,
                                 const std::filesystem::path& destination, ConversionJob& job,
                                 RunLedger& ledger) {
    ConversionOutcome outcome;
    JwwDocument& doc = job.jww;
    // The images go beside the DXF, which names them by relative paths.
    ImageStaging images(destination.parent_path());
    const std::optional<SourceStamp> stamp = StampOf(source);
    if (!ReadDrawing(source, destination, job, images, outcome))
        return outcome;
    RepairTables(doc);
    FinishImages(job, images, outcome);

    std::optional<FolderLocks> locks;
    std::vector<ImageRename> renames;
    const ReplacingSteps steps =
        StepsOfDrawing(source, destination, stamp, images, ledger, locks, renames, outcome);
    RewriteImageTexts(doc.entities, doc.blockDefinitions, ImageTextRewriter(job.settings, renames));

    const bool written = WriteReplacingWithBackup(
        source, destination, ledger, job, outcome,
        [&](OutputFile& file, std::string& failure) {
            return WriteDxfFile(doc, file, OptionsOf(job.settings), &failure);
        },
        steps);
    if (!written) {
        outcome.images.clear();
        return outcome;
    }
    SetWrittenResult(doc.report, outcome);
    outcome.imagesWritten = images.placed();
    return outcome;
}

} // namespace

std::filesystem::path DxfDestination(const std::filesystem::path& source,
                                     const std::filesystem::path& folder) {
    std::filesystem::path name = source.filename();
    name.replace_extension(".dxf");
    return folder / name;
}

ConversionOutcome ConvertToDxf(const std::filesystem::path& source,
                               const std::filesystem::path& destination, bool figure,
                               ConversionJob& job) {
    ClearDocumentsOnExit clear(job);
    ReportStatus(job, ConvertingMessage(source, destination));
    RunLedger own;
    RunLedger& ledger = LedgerFor(job, own, source);
    RemoveAbandonedTemporariesOnce(ledger, job, destination.parent_path());
    ConversionOutcome outcome;
    if (!CheckDestination(source, destination, ledger, job, outcome))
        return outcome;
    return figure ? ConvertFigure(source, destination, job, ledger)
                  : ConvertDrawing(source, destination, job, ledger);
}

} // namespace torvane
