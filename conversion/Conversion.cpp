// SPDX-License-Identifier: MIT
#include "conversion/Conversion.h"

#include "conversion/ConversionSteps.h"
#include "conversion/SourceStamp.h"
#include "files/Backup.h"
#include "formats/jww/Jww.h"
#include "images/EmbeddedImages.h"

#include <optional>
#include <vector>

namespace torvane {
namespace {

using namespace conversion;

// Clears the document and the image list on every way out of a conversion,
// including the errors of the image steps.
class ClearOnExit {
public:
    explicit ClearOnExit(JwwDocument& doc) : doc_(doc) {}
    ~ClearOnExit() {
        ClearEmbeddedImageList(doc_.images);
        ClearDocument(doc_);
    }
    ClearOnExit(const ClearOnExit&) = delete;
    ClearOnExit& operator=(const ClearOnExit&) = delete;

private:
    JwwDocument& doc_;
};

// The folder the images go to: the destination folder of the settings, as
// the window has always had it, else the destination's own folder.
std::filesystem::path ImageFolder(const Settings& settings,
                                  const std::filesystem::path& destination) {
    if (!settings.destinationFolder.empty())
        return settings.destinationFolder;
    return destination.parent_path();
}

// A drawing written while it is read: the temporary file it goes to and
// how it is written.
struct OnePass {
    OutputFile& file;
    JwwCopyOptions copy;
    bool written = false;
};

// Reads the drawing for its conversion: counted when `streaming` (and
// written at the same time when `onePass` is given and the read allows),
// else, or when the read stops inside the body, whole into job.jww (and
// `streaming` turns false). False when the read cannot be converted; the
// outcome says why.
bool ReadSource(const std::filesystem::path& source, const std::filesystem::path& destination,
                ConversionJob& job, ImageStaging& images, JwwBodyTally& body, bool& streaming,
                OnePass* onePass, const std::optional<SourceStamp>& stamp,
                ConversionOutcome& outcome) {
    JwwDocument& doc = job.jww;
    JwwReadOptions options;
    options.extractImages = true;
    options.listImages = true;
    options.opened = job.opened;
    messages::Message stagingFailure = messages::SystemError(0);
    options.imageFolder = StagingFolderOf(images, stagingFailure);
    try {
        if (streaming && onePass)
            onePass->written =
                CopyJwwFile(doc, body, source, onePass->file, options, onePass->copy).written;
        else if (streaming)
            ScanJwwFile(doc, body, source, options);
        else
            ReadJwwFile(doc, source, options);
        outcome.read = doc.report;
        if (!AcceptRead(source, doc.report, doc.header.version, job, outcome))
            return false;
        // A drawing that ends early is converted from what was read in full,
        // which only the whole document keeps.
        if (streaming && !doc.report.complete) {
            streaming = false;
            if (job.betweenReads)
                job.betweenReads();
            ReadJwwFile(doc, source, options);
            outcome.read = doc.report;
            // The second read stands on its own: it must be of the same file,
            // and reach the entity list, or nothing is written.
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

// How a drawing is written during its first read: for the job's target,
// from the repaired tables, and only from a version that is converted.
JwwCopyOptions WritingWhileReading(const ConversionJob& job,
                                   const ImageTextRewrite& rewriteImageText) {
    JwwCopyOptions copy;
    copy.target = job.target();
    copy.rewriteImageText = rewriteImageText;
    copy.beforeWriting = [](JwwDocument& doc) {
        if (doc.header.version < kOldestConvertibleVersion)
            return false;
        RepairTables(doc);
        return true;
    };
    copy.beforeSecondRead = job.betweenReads;
    return copy;
}

} // namespace

ConversionResult ResultOf(OutcomeKind kind) {
    switch (kind) {
    case OutcomeKind::Converted:
        return kConverted;
    case OutcomeKind::ConvertedWithOmissions:
        return kConvertedWithOmissions;
    default:
        return kConversionFailed;
    }
}

bool IsRefusal(OutcomeKind kind) {
    switch (kind) {
    case OutcomeKind::OldVersion:
    case OutcomeKind::NothingToConvert:
    case OutcomeKind::DestinationIsSource:
    case OutcomeKind::WrittenByThisRun:
        return true;
    default:
        return false;
    }
}

std::filesystem::path BackupPathOf(const std::filesystem::path& destination) {
    std::filesystem::path backup = destination;
    backup.replace_extension(".BAK");
    return backup;
}

ConversionOutcome ConvertJwwFile(const std::filesystem::path& source,
                                 const std::filesystem::path& destination, ConversionJob& job) {
    ConversionOutcome outcome;
    JwwDocument& doc = job.jww;
    ClearOnExit clear(doc);
    const std::filesystem::path imageFolder = ImageFolder(job.settings, destination);
    RunLedger own;
    RunLedger* ledger = nullptr;
    const auto admit = [&](ConversionOutcome& admitted) {
        return Admit(source, destination, {imageFolder, destination.parent_path()}, job, own,
                     ledger, admitted);
    };

    // The images are extracted and processed out of sight, and published
    // with the drawing.
    ImageStaging images(imageFolder);
    JwwBodyTally body;
    bool streaming = job.streamDrawings;
    std::optional<SourceStamp> stamp;
    const FormatVersion target = job.target();
    std::optional<OutputFile> file;
    const auto writer = [&](ImageTextRewrite rewriteImageText) -> WriteDocument {
        return [&, rewriteImageText](OutputFile& out) -> Result<void> {
            if (!streaming)
                return WriteJwwFile(doc, out, target);
            if (job.betweenReads)
                job.betweenReads();
            return StreamJwwFile(doc, body, source, out, target, rewriteImageText, job.opened);
        };
    };
    // The drawing is written as if every image kept its name: which names
    // are free is known only in the run's order.
    const bool prepared = AdmitAndPrepare(job, outcome, admit, [&] {
        stamp = StampBeforeReading(source, job);
        const ImageTextRewrite rewriteImageText = ImageTextRewriter(job.settings);
        // A streamed drawing is written during its first read when it can
        // be; a folder that takes no temporary file leaves the failure to
        // the write after the read, which reports it in its place.
        std::optional<OutputFile> onePassFile;
        std::optional<OnePass> onePass;
        if (streaming) {
            if (Result<OutputFile> created = OutputFile::Create(destination); created) {
                onePassFile.emplace(std::move(*created));
                onePass.emplace(OnePass{*onePassFile, WritingWhileReading(job, rewriteImageText)});
            }
        }
        if (!ReadSource(source, destination, job, images, body, streaming,
                        onePass ? &*onePass : nullptr, stamp, outcome))
            return false;
        // The one pass repaired the tables before it wrote the header; a
        // second repair leaves repaired tables as they are.
        RepairTables(doc);
        FinishImages(job, images, outcome);
        if (onePass && onePass->written) {
            file.emplace(std::move(*onePassFile));
            MarkWrittenInRun(*file, job);
            return true;
        }
        onePassFile.reset();
        if (!streaming)
            RewriteImageTexts(doc.entities, doc.blockDefinitions, rewriteImageText);
        return WriteTemporary(file, destination, job, outcome, writer(rewriteImageText));
    });
    if (!prepared) {
        // Nothing of the drawing's images stays, so none is reported.
        if (file)
            outcome.images.clear();
        return outcome;
    }

    // The names of the images are chosen, and kept free, under the folders'
    // locks until the drawing and its images are in place.
    std::optional<FolderLocks> locks;
    std::vector<ImageRename> renames;
    const ReplacingSteps steps =
        StepsOfDrawing(source, destination, stamp, images, *ledger, locks, renames, outcome);
    bool written = true;
    if (!renames.empty()) {
        // Images that took other names: the drawing is written again with
        // its texts following them.
        if (!streaming)
            RewriteImageTexts(doc.entities, doc.blockDefinitions, ImageRenamer(renames));
        written = WriteTemporary(file, destination, job, outcome,
                                 writer(ImageTextRewriter(job.settings, renames)));
    }
    written =
        written && ReplaceWithBackup(source, destination, *file, *ledger, job, outcome, steps);
    if (!written) {
        outcome.images.clear();
        return outcome;
    }
    SetWrittenResult(doc.report, outcome);
    outcome.writtenVersion = target;
    outcome.imagesWritten = images.placed();
    return outcome;
}

} // namespace torvane
