// SPDX-License-Identifier: MIT
// A drawing or figure converted to DXF: the steps of ConvertJwwFile and
// ConvertJwsFile. A drawing is streamed as ConvertJwwFile streams it: a
// first pass surveys its entities for what the DXF needs before them
// (extents, layers, styles) and keeps only its block definitions, which DXF
// writes first; the second reads the entities again and writes each one.
#include "conversion/DxfConversion.h"

#include "adjust/ImageText.h"
#include "conversion/ConversionSteps.h"
#include "conversion/SourceStamp.h"
#include "files/Backup.h"
#include "formats/dxf/Dxf.h"
#include "formats/jws/Jws.h"
#include "formats/jww/Jww.h"
#include "images/EmbeddedImages.h"
#include "images/PixelSize.h"
#include "text/Encoding.h"

#include <optional>
#include <span>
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

namespace fs = std::filesystem;

// The picture files that picture texts name, for their IMAGEs: an image of
// the drawing staged by this conversion (it takes its name beside the DXF
// together with it), a file already beside the DXF, or one beside the
// source, named from the DXF's folder; each with its size in pixels.
class PictureFinder {
public:
    PictureFinder(const ImageStaging* images, std::span<const ImageRename> renames,
                  fs::path destinationFolder, fs::path sourceFolder, bool* lookedBeside = nullptr)
        : images_(images), renames_(renames), destination_(std::move(destinationFolder)),
          source_(std::move(sourceFolder)), lookedBeside_(lookedBeside) {}

    std::optional<DxfPicture> operator()(std::string_view name) const {
        const std::string_view cp932 = FileNamePart(name);
        const std::optional<std::string> utf8 = text::Cp932ToUtf8(cp932);
        if (!utf8 || utf8->empty() || *utf8 == "." || *utf8 == "..")
            return std::nullopt;
        if (images_ && images_->created())
            if (auto found = sized(fs::path(images_->folder()) / stagedName(*utf8), cp932))
                return found;
        if (lookedBeside_)
            *lookedBeside_ = true;
        if (auto found = sized(destination_ / *utf8, cp932))
            return found;
        const fs::path beside = source_ / *utf8;
        std::error_code ec;
        const fs::path relative = fs::relative(beside, destination_, ec);
        if (ec || relative.empty())
            return std::nullopt;
        const std::optional<std::string> path = text::Utf8ToCp932(relative.generic_string());
        return path ? sized(beside, *path) : std::nullopt;
    }

private:
    // The name in the staging folder of the image that takes `name` beside the DXF.
    std::string stagedName(const std::string& name) const {
        for (const ImageRename& rename : renames_)
            if (rename.to == name)
                return rename.from;
        return name;
    }

    static std::optional<DxfPicture> sized(const fs::path& file, std::string_view named) {
        const std::optional<PixelSize> size = PixelSizeOfFile(file);
        if (!size)
            return std::nullopt;
        return DxfPicture{std::string(named), size->width, size->height};
    }

    const ImageStaging* images_;
    std::span<const ImageRename> renames_;
    fs::path destination_, source_;
    bool* lookedBeside_; // set when a name was looked for beside the DXF
};

fs::path FolderOf(const fs::path& file) {
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

DxfOptions OptionsOf(const Settings& settings, DxfPictureLookup pictures) {
    return DxfOptions{settings.dxfPaperUnits != 0, std::move(pictures)};
}

ConversionOutcome ConvertFigure(const std::filesystem::path& source,
                                const std::filesystem::path& destination, ConversionJob& job) {
    ConversionOutcome outcome;
    JwsDocument& doc = job.jws;
    RunLedger own;
    RunLedger* ledger = nullptr;
    const auto admit = [&](ConversionOutcome& admitted) {
        return Admit(source, destination, {destination.parent_path()}, job, own, ledger, admitted);
    };
    std::optional<OutputFile> file;
    bool lookedBeside = false;
    std::optional<SourceStamp> stamp;
    const auto write = [&](OutputFile& out) -> Result<void> {
        const DxfOptions options =
            OptionsOf(job.settings, PictureFinder(nullptr, {}, FolderOf(destination),
                                                  FolderOf(source), &lookedBeside));
        return WriteDxfFile(doc, out, options);
    };
    const bool prepared = AdmitAndPrepare(job, outcome, admit, [&] {
        stamp = FigureStamp(source, job);
        return ReadFigure(source, doc, true, job, outcome) &&
               WriteTemporary(file, destination, job, outcome, write);
    });
    if (!prepared)
        return outcome;
    // Pictures beside the DXF may have come since: the run's order decides.
    if (job.awaitTurn && lookedBeside && !WriteTemporary(file, destination, job, outcome, write))
        return outcome;
    if (ReplaceWithBackup(source, destination, *file, *ledger, job, outcome,
                          FigureSteps(source, stamp, job)))
        SetWrittenResult(doc.report, outcome);
    return outcome;
}

// Reads the drawing, extracting its images into the staging folder:
// surveyed into `scan` when `streaming`, else, or when the read stops
// inside the body, whole into job.jww (and `streaming` turns false). False
// when it cannot be converted, the outcome saying why.
bool ReadDrawing(const fs::path& source, const fs::path& destination, ConversionJob& job,
                 ImageStaging& images, DxfDrawingScan& scan, bool& streaming,
                 const std::optional<SourceStamp>& stamp, ConversionOutcome& outcome) {
    JwwDocument& doc = job.jww;
    JwwReadOptions options;
    options.extractImages = true;
    options.listImages = true;
    options.keepCharactersWithoutCp932 = true; // written as "\U+XXXX"
    options.opened = job.opened;
    messages::Message stagingFailure = messages::SystemError(0);
    options.imageFolder = StagingFolderOf(images, stagingFailure);
    try {
        if (streaming)
            ScanJwwFileForDxf(doc, scan, source, options, OptionsOf(job.settings, {}));
        else
            ReadJwwFile(doc, source, options);
        outcome.read = doc.report;
        if (!AcceptRead(source, doc.report, doc.header.version, job, outcome))
            return false;
        // A drawing that ends early is converted from what was read in full,
        // which only the whole document keeps.
        if (streaming && !doc.report.complete) {
            streaming = false;
            scan = DxfDrawingScan{};
            if (job.betweenReads)
                job.betweenReads();
            ReadJwwFile(doc, source, options);
            outcome.read = doc.report;
            if (StampOf(source) != stamp) {
                Stop(outcome, job, OutcomeKind::SourceChanged, SourceChangedMessage(source));
                return false;
            }
            if (!AcceptRead(source, doc.report, doc.header.version, job, outcome))
                return false;
        }
    } catch (const ImageFolderError&) {
        Stop(outcome, job, OutcomeKind::WriteFailed,
             messages::Message{messages::MessageId::CannotStageImages,
                               {destination.string(), stagingFailure}});
        return false;
    }
    return true;
}

ConversionOutcome ConvertDrawing(const fs::path& source, const fs::path& destination,
                                 ConversionJob& job) {
    ConversionOutcome outcome;
    JwwDocument& doc = job.jww;
    RunLedger own;
    RunLedger* ledger = nullptr;
    const auto admit = [&](ConversionOutcome& admitted) {
        return Admit(source, destination, {destination.parent_path()}, job, own, ledger, admitted);
    };
    // The images go beside the DXF, which names them by relative paths.
    ImageStaging images(destination.parent_path());
    DxfDrawingScan scan;
    bool streaming = job.streamDrawings;
    std::optional<SourceStamp> stamp;
    std::optional<OutputFile> file;
    bool lookedBeside = false;
    const auto writer = [&](ImageTextRewrite rewriteImageText,
                            std::span<const ImageRename> renames) -> WriteDocument {
        return [&, rewriteImageText, renames](OutputFile& out) -> Result<void> {
            const DxfOptions options =
                OptionsOf(job.settings, PictureFinder(&images, renames, FolderOf(destination),
                                                      FolderOf(source), &lookedBeside));
            if (!streaming)
                return WriteDxfFile(doc, out, options);
            if (job.betweenReads)
                job.betweenReads();
            return StreamDxfFile(doc, scan, source, out, options, rewriteImageText, job.opened);
        };
    };
    // Written as if every image kept its name, as ConvertJwwFile does.
    const bool prepared = AdmitAndPrepare(job, outcome, admit, [&] {
        stamp = StampBeforeReading(source, job);
        if (!ReadDrawing(source, destination, job, images, scan, streaming, stamp, outcome))
            return false;
        RepairTables(doc);
        FinishImages(job, images, outcome);
        const ImageTextRewrite rewriteImageText = ImageTextRewriter(job.settings);
        // While streaming, the list is rewritten as it is read again.
        RewriteImageTexts(doc.entities, doc.blockDefinitions, rewriteImageText);
        return WriteTemporary(file, destination, job, outcome, writer(rewriteImageText, {}));
    });
    if (!prepared) {
        if (file)
            outcome.images.clear();
        return outcome;
    }

    std::optional<FolderLocks> locks;
    std::vector<ImageRename> renames;
    const ReplacingSteps steps =
        StepsOfDrawing(source, destination, stamp, images, *ledger, locks, renames, outcome);
    bool written = true;
    // Images that took other names, or pictures beside the DXF that may have
    // come since: the drawing is written again as the run's order has it.
    if (!renames.empty() || (job.awaitTurn && lookedBeside)) {
        RewriteImageTexts(doc.entities, doc.blockDefinitions, ImageRenamer(renames));
        written = WriteTemporary(file, destination, job, outcome,
                                 writer(ImageTextRewriter(job.settings, renames), renames));
    }
    written =
        written && ReplaceWithBackup(source, destination, *file, *ledger, job, outcome, steps);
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
    return figure ? ConvertFigure(source, destination, job)
                  : ConvertDrawing(source, destination, job);
}

} // namespace torvane
