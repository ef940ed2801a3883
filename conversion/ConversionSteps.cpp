// SPDX-License-Identifier: MIT
#include "conversion/ConversionSteps.h"

#include "adjust/ImageText.h"
#include "adjust/TableRepairs.h"
#include "conversion/FileOrder.h"
#include "files/AbandonedTemporaries.h"
#include "files/Backup.h"
#include "images/EmbeddedImages.h"
#include "text/Encoding.h"

#include <exception>
#include <optional>

namespace torvane::conversion {
namespace {

namespace fs = std::filesystem;
using messages::Message;
using messages::MessageId;

// Calls `fn` on every text of the drawing's own entities first, then on every text inside each
// block definition in turn. `fn` gets a mutable reference, so it may rewrite the text in place.
template <class Fn>
void ForEachText(EntityStore& entities, std::vector<BlockDefinition>& definitions, Fn&& fn) {
    for (Text& text : entities.texts)
        fn(text);
    for (BlockDefinition& definition : definitions) {
        for (Text& text : definition.entities.texts)
            fn(text);
    }
}

// Refuses when the file at `target` (looked up as `found`) is a source of
// the run or was written by it.
bool CheckReplaceable(const fs::path& source, const fs::path& target, const PathLookup& found,
                      const RunLedger& ledger, const ConversionJob& job,
                      ConversionOutcome& outcome) {
    // The source test comes before the writer test. A file that is both a source of the run and
    // written by it is therefore refused as DestinationIsSource. The one lookup `found` serves
    // both ledger queries.
    if (const fs::path* protectedSource = ledger.sourceAt(found)) {
        Stop(outcome, job, OutcomeKind::DestinationIsSource,
             Message{MessageId::DestinationIsSource,
                     {source.string(), target.string(), protectedSource->string()}});
        return false;
    }
    if (const fs::path* earlier = ledger.writerOf(found)) {
        Stop(outcome, job, OutcomeKind::WrittenByThisRun,
             Message{MessageId::WrittenByThisRun,
                     {source.string(), target.string(), earlier->string()}});
        return false;
    }
    return true;
}

} // namespace

// A job without a status sink drops its messages. AdmitAndPrepare swaps this sink for one that
// holds them, so every message goes through here.
void ReportStatus(const ConversionJob& job, const messages::Message& message) {
    if (job.status)
        job.status(message);
}

Message ConvertingMessage(const fs::path& source, const fs::path& destination) {
    return {MessageId::Converting, {source.string(), destination.string()}};
}

Message OldVersionMessage(const fs::path& source) {
    return {MessageId::OldVersion, {source.string()}};
}

Message CannotReadMessage(const fs::path& source, Message reason) {
    return {MessageId::CannotRead, {source.string(), std::move(reason)}};
}

// The stop offset is given as decimal text, followed by the reader's own reason.
Message DamagedMessage(const fs::path& source, const ReadReport& report) {
    return {MessageId::Damaged,
            {source.string(), std::to_string(report.stopOffset), report.reason}};
}

Message SourceChangedMessage(const fs::path& source) {
    return {MessageId::SourceChanged, {source.string()}};
}

Message ImageDataErrorMessage(const DataError& error) {
    return {MessageId::ImageDataError, {error.image, error.step, error.detail}};
}

// A stopped read and trailing bytes exclude each other: leftover bytes are counted only after a
// complete read. For example, fileSize 1000 and bytesRead 960 with complete set gives
// TrailingBytes "40". Replaced characters are added either way. An empty list makes
// SetWrittenResult choose Converted.
std::vector<Message> OmissionMessages(const ReadReport& report) {
    // Characters that became '?' are lost as surely as entities after a stop.
    std::vector<Message> omissions;
    if (!report.complete)
        omissions.push_back(
            {MessageId::ReadStopped, {std::to_string(report.stopOffset), report.reason}});
    else if (report.bytesRead < report.fileSize)
        omissions.push_back(
            {MessageId::TrailingBytes, {std::to_string(report.fileSize - report.bytesRead)}});
    if (report.replacedCharacters > 0)
        omissions.push_back(
            {MessageId::ReplacedCharacters, {std::to_string(report.replacedCharacters)}});
    return omissions;
}

// When the source is already open, the stamp comes from that open file's status. It then describes
// the file actually read, even if the path has since been replaced.
std::optional<SourceStamp> StampBeforeReading(const fs::path& source, const ConversionJob& job) {
    if (job.opened)
        return StampOf(job.opened->status);
    return StampOf(source);
}

// A job without a run ledger uses the caller's `own`. An open source is registered by the device
// and inode of the open file, so the ledger protects the file being read rather than whatever the
// path names later.
RunLedger& LedgerFor(const ConversionJob& job, RunLedger& own, const fs::path& source) {
    RunLedger& ledger = job.ledger ? *job.ledger : own;
    if (job.opened)
        ledger.addSource(source, {job.opened->status.st_dev, job.opened->status.st_ino});
    else
        ledger.addSource(source);
    return ledger;
}

void RemoveAbandonedTemporariesOnce(RunLedger& ledger, const ConversionJob& job,
                                    const fs::path& folder) {
    // A destination without a folder part gives an empty path. Mapping it to "." makes the ledger
    // key and the removal name the same folder.
    const fs::path visited = folder.empty() ? fs::path(".") : folder;
    // firstVisitOf makes the sweep happen once per folder for the lifetime of the ledger, not once
    // per conversion.
    if (ledger.firstVisitOf(visited))
        RemoveAbandonedTemporaries(visited, job.abandonedAfter);
}

// The order matters. The source is registered before CheckDestination, so a destination equal to
// the source is refused. `ledger` is set even when the check refuses, and callers dereference it
// afterwards.
bool Admit(const fs::path& source, const fs::path& destination,
           const std::vector<fs::path>& folders, const ConversionJob& job, RunLedger& own,
           RunLedger*& ledger, ConversionOutcome& outcome) {
    ReportStatus(job, ConvertingMessage(source, destination));
    ledger = &LedgerFor(job, own, source);
    for (const fs::path& folder : folders)
        RemoveAbandonedTemporariesOnce(*ledger, job, folder);
    return CheckDestination(source, destination, *ledger, job, outcome);
}

// In a run on several threads, prepare (reading and writing under temporary names) runs before
// admission. Admission waits for awaitTurn, because which files the ledger holds depends on the
// run's order.
bool AdmitAndPrepare(ConversionJob& job, ConversionOutcome& outcome,
                     const std::function<bool(ConversionOutcome& admitted)>& admit,
                     const std::function<bool()>& prepare) {
    if (!job.awaitTurn)
        return admit(outcome) && prepare();
    std::vector<Message> held;
    // The real sink is moved out and replaced by a collector. The messages of prepare are then
    // shown only after admission succeeds, and the sink is restored before the wait.
    const StatusSink status = std::move(job.status);
    job.status = [&held](const Message& message) { held.push_back(message); };
    bool prepared = false;
    std::exception_ptr error;
    // An exception from prepare is caught so the sink is restored and the turn is still taken. It
    // is rethrown only after admission and the held messages. On a refusal, the held messages and
    // the exception are dropped, and the admitted outcome replaces whatever prepare wrote.
    try {
        prepared = prepare();
    } catch (...) {
        error = std::current_exception();
    }
    job.status = status;
    job.awaitTurn();
    ConversionOutcome admitted;
    if (!admit(admitted)) {
        outcome = std::move(admitted);
        return false;
    }
    for (const Message& message : held)
        ReportStatus(job, message);
    if (error)
        std::rethrow_exception(error);
    return prepared;
}

// Every refusal and failure goes through here, so the outcome's reason and the status shown are
// always the same message.
void Stop(ConversionOutcome& outcome, const ConversionJob& job, OutcomeKind kind, Message reason) {
    outcome.kind = kind;
    outcome.reason = std::move(reason);
    ReportStatus(job, outcome.reason);
}

// Runs at admission and again in ReplaceWithBackup under the folder lock. The backup path is
// checked only when the destination exists, because KeepAsBackup moves nothing otherwise.
bool CheckDestination(const fs::path& source, const fs::path& destination, const RunLedger& ledger,
                      const ConversionJob& job, ConversionOutcome& outcome) {
    const PathLookup found(destination);
    if (!CheckReplaceable(source, destination, found, ledger, job, outcome))
        return false;
    // The backup is touched only when there is a file to keep.
    if (!found.exists())
        return true;
    const fs::path backup = BackupPathOf(destination);
    return CheckReplaceable(source, backup, PathLookup(backup), ledger, job, outcome);
}

// Until the version is known, the outcome is CannotOpen or Damaged. Once it is known, age is
// checked before progress. For example, a file older than kOldestConvertibleVersion that stopped
// at ReadProgress::Version is refused as OldVersion instead of failing as Damaged.
bool AcceptRead(const fs::path& source, const ReadReport& report, FormatVersion version,
                const ConversionJob& job, ConversionOutcome& outcome) {
    switch (report.progress) {
    case ReadProgress::NotOpened:
        Stop(outcome, job, OutcomeKind::CannotOpen, CannotReadMessage(source, report.reason));
        return false;
    case ReadProgress::Opened:
        Stop(outcome, job, OutcomeKind::Damaged, DamagedMessage(source, report));
        return false;
    case ReadProgress::Version:
    case ReadProgress::Entities:
        break;
    }
    if (version < kOldestConvertibleVersion) {
        Stop(outcome, job, OutcomeKind::OldVersion, OldVersionMessage(source));
        return false;
    }
    if (report.progress != ReadProgress::Entities) {
        Stop(outcome, job, OutcomeKind::Damaged, DamagedMessage(source, report));
        return false;
    }
    return true;
}

// Resetting first drops any earlier temporary before a new one is created. This is what the second
// write after image renames relies on. A creation failure is worded as the folder taking no new
// file.
bool WriteTemporary(std::optional<OutputFile>& file, const fs::path& destination,
                    const ConversionJob& job, ConversionOutcome& outcome,
                    const WriteDocument& write) {
    file.reset();
    Result<OutputFile> created = OutputFile::Create(destination);
    if (!created) {
        Stop(outcome, job, OutcomeKind::WriteFailed,
             Message{MessageId::WriteFailed,
                     {destination.string(),
                      Message{MessageId::CannotCreateInFolder, {created.error()}}}});
        return false;
    }
    file.emplace(std::move(*created));
    if (Result<void> written = write(*file); !written) {
        Stop(outcome, job, OutcomeKind::WriteFailed,
             Message{MessageId::WriteFailed, {destination.string(), written.error()}});
        return false;
    }
    MarkWrittenInRun(*file, job);
    return true;
}

void MarkWrittenInRun(OutputFile& file, const ConversionJob& job) {
    // In a run on several threads a small file is synced in its turn by a
    // sync of its whole file system, which every file written before it
    // began shares (files/FileSystemSync.h): the turns after it find their
    // files synced already. A large one is synced here, alone, while the
    // other conversions work. A sync that fails is left for the replacing
    // step, which reports it.
    if (job.awaitTurn && !file.markWritten())
        WhileWaitingForDisk([&file] { (void)file.sync(); });
}

// ReplaceWithBackup runs only after a successful write, so `*file` is always engaged there.
bool WriteReplacingWithBackup(const fs::path& source, const fs::path& destination,
                              RunLedger& ledger, const ConversionJob& job,
                              ConversionOutcome& outcome, const WriteDocument& write,
                              const ReplacingSteps& steps) {
    std::optional<OutputFile> file;
    return WriteTemporary(file, destination, job, outcome, write) &&
           ReplaceWithBackup(source, destination, *file, ledger, job, outcome, steps);
}

// The steps follow a fixed order: source check, sync, folder lock, destination recheck, publishing
// images, backup, commit. The images go in before the old file moves, so a failed backup or commit
// can withdraw them and leave the folder as it was.
bool ReplaceWithBackup(const fs::path& source, const fs::path& destination, OutputFile& file,
                       RunLedger& ledger, const ConversionJob& job, ConversionOutcome& outcome,
                       const ReplacingSteps& steps) {
    // An empty sourceUnchanged means no check. FigureSteps leaves it empty outside a run on
    // several threads.
    if (steps.sourceUnchanged && !steps.sourceUnchanged()) {
        Stop(outcome, job, OutcomeKind::SourceChanged, SourceChangedMessage(source));
        return false;
    }
    // The wait for the disk lets another conversion work meanwhile; a sync
    // that fails is reported by sync(), which keeps its answer.
    if (job.awaitTurn)
        WhileWaitingForDisk([&file] { (void)file.syncWithOthers(); });
    // The new file must be on disk before the old one becomes the backup, so a failed sync leaves
    // the destination untouched.
    if (Result<void> synced = file.sync(); !synced) {
        Stop(outcome, job, OutcomeKind::WriteFailed,
             Message{MessageId::WriteNotFinished, {destination.string(), synced.error()}});
        return false;
    }
    // The destination folder is locked here unless StepsOfDrawing's locks already hold it. Either
    // way it stays locked from the recheck through the commit.
    std::optional<FolderLock> lock;
    if (!steps.heldLocks || !steps.heldLocks->holds(destination.parent_path()))
        lock.emplace(destination.parent_path());
    // Another program may have written the destination meanwhile.
    if (!CheckDestination(source, destination, ledger, job, outcome))
        return false;
    if (steps.publishImages) {
        if (Result<void> published = steps.publishImages(); !published) {
            Stop(outcome, job, OutcomeKind::WriteFailed,
                 Message{MessageId::ImagesNotPlaced, {destination.string(), published.error()}});
            return false;
        }
    }
    const auto withdrawImages = [&steps] {
        if (steps.withdrawImages)
            steps.withdrawImages();
    };
    const fs::path backup = BackupPathOf(destination);
    const Result<BackupResult> kept = KeepAsBackup(destination, backup);
    if (!kept) {
        withdrawImages();
        Stop(outcome, job, OutcomeKind::BackupFailed,
             Message{MessageId::BackupFailed, {destination.string(), kept.error()}});
        return false;
    }
    // A kept backup is recorded as written by the run. A later conversion in the run then refuses
    // it as a destination or a backup.
    switch (*kept) {
    case BackupResult::Kept:
        ledger.addWritten(backup, source);
        outcome.backup = backup;
        break;
    case BackupResult::NothingToKeep:
        break;
    }
    // commit gives the temporary the destination's name. If it fails, the published images are
    // withdrawn, but the backup already made stays.
    if (Result<void> committed = file.commit(); !committed) {
        withdrawImages();
        Stop(outcome, job, OutcomeKind::WriteFailed,
             Message{MessageId::WriteNotFinished, {destination.string(), committed.error()}});
        return false;
    }
    // Recorded so that later conversions in the run refuse this file as their destination or
    // backup.
    ledger.addWritten(destination, source);
    return true;
}

// Unlike a drawing, a figure is read whole and once, and its texts are rewritten here. The rewrite
// uses the settings alone, with no renames.
bool ReadFigure(const fs::path& source, JwsDocument& doc, bool keepCharactersWithoutCp932,
                const ConversionJob& job, ConversionOutcome& outcome) {
    ReadJwsFile(doc, source, JwsReadOptions{keepCharactersWithoutCp932, job.opened});
    outcome.read = doc.report;
    if (!AcceptRead(source, doc.report, doc.header.version, job, outcome))
        return false;
    // The count found in the file decides, not the entities read: a figure
    // holding only block definitions has nothing to place.
    if (doc.header.entityCount == 0) {
        Stop(outcome, job, OutcomeKind::NothingToConvert, Message{MessageId::NothingToConvert, {}});
        return false;
    }
    RewriteImageTexts(doc.entities, doc.blockDefinitions, ImageTextRewriter(job.settings));
    return true;
}

// Clamps the pen and text-type colour tables and normalises the extended colour and line-type
// tables. It runs both in the one-pass writer before the header and after every read.
void RepairTables(JwwDocument& doc) {
    ClampPenSettings(doc.pens);
    ClampTextTypeColors(doc.textTypes);
    NormalizeExtendedColors(doc.extendedColors);
    NormalizeExtendedLineTypes(doc.extendedLineTypes);
}

// A staging folder that no read asked for means there is nothing to record. Otherwise, the list is
// pointed at the staging folder and then recorded, decompressed and finished, in this order, each
// step adding to outcome.images.
void FinishImages(ConversionJob& job, ImageStaging& images, ConversionOutcome& outcome) {
    if (!images.created())
        return;
    EmbeddedImageList& list = job.jww.images;
    list.destinationFolder = images.folder();
    RecordExtractedImages(list, outcome.images);
    DecompressEmbeddedImages(list, outcome.images);
    FinishEmbeddedImages(
        list, FinishOptions{job.settings.reencodeImages, job.reencodeImage, job.loadsAsBitmap},
        outcome.images);
}

// The reader calls the returned function to get the folder, which creates it only then. On failure
// the reason goes to `failure`, the function returns nullopt, and ReadSource words that reason.
// Both are captured by reference and must outlive the read.
std::function<std::optional<std::string>()> StagingFolderOf(ImageStaging& images,
                                                            Message& failure) {
    return [&images, &failure]() -> std::optional<std::string> {
        if (Result<void> made = images.create(); !made) {
            failure = made.error();
            return std::nullopt;
        }
        return images.folder();
    };
}

// The returned steps capture `source`, `stamp`, `images` and `ledger` by reference, so they must
// not outlive the caller's locals. With images, both folders are locked before names are chosen,
// which keeps the chosen names free until publish.
ReplacingSteps StepsOfDrawing(const fs::path& source, const fs::path& destination,
                              const std::optional<SourceStamp>& stamp, ImageStaging& images,
                              RunLedger& ledger, std::optional<FolderLocks>& locks,
                              std::vector<ImageRename>& renames, ConversionOutcome& outcome) {
    ReplacingSteps steps;
    steps.sourceUnchanged = [&source, &stamp] { return StampOf(source) == stamp; };
    if (!images.created())
        return steps;
    locks.emplace(std::vector{images.destinationFolder(), destination.parent_path()});
    renames = images.chooseNames(ledger, outcome.images);
    steps.heldLocks = &*locks;
    steps.publishImages = [&images, &ledger, &source] { return images.publish(ledger, source); };
    steps.withdrawImages = [&images] { images.withdraw(); };
    return steps;
}

// Only a run on several threads stamps a figure. Without one, FigureSteps compares nothing.
std::optional<SourceStamp> FigureStamp(const fs::path& source, const ConversionJob& job) {
    if (!job.awaitTurn)
        return std::nullopt;
    return StampBeforeReading(source, job);
}

ReplacingSteps FigureSteps(const fs::path& source, const std::optional<SourceStamp>& stamp,
                           const ConversionJob& job) {
    ReplacingSteps steps;
    if (job.awaitTurn)
        steps.sourceUnchanged = [&source, &stamp] { return StampOf(source) == stamp; };
    return steps;
}

// Renames are converted to CP932 before they are compared with the texts. A rename where either
// name has no CP932 form is dropped, and texts naming it stay as they are.
ImageTextRewrite ImageRenamer(std::span<const ImageRename> renames) {
    std::vector<std::pair<std::string, std::string>> renamesCp932;
    for (const ImageRename& rename : renames) {
        std::optional<std::string> from = text::Utf8ToCp932(rename.from);
        std::optional<std::string> to = text::Utf8ToCp932(rename.to);
        if (from && to)
            renamesCp932.emplace_back(std::move(*from), std::move(*to));
    }
    return [renamesCp932 = std::move(renamesCp932)](std::string content) {
        // One rename at most: a name that became "a(2).bmp" must not then
        // follow the image that "a(2).bmp" itself became.
        for (const auto& [from, to] : renamesCp932) {
            std::string renamed = RenameImageInText(content, from, to);
            if (renamed != content)
                return renamed;
        }
        return content;
    };
}

// The format and extension rewrite comes first, and the renames then apply to its result. A rename
// is therefore matched against the name the image actually got.
ImageTextRewrite ImageTextRewriter(const Settings& settings, std::span<const ImageRename> renames) {
    return [reencode = settings.reencodeImages, format = settings.imageFormat,
            rename = ImageRenamer(renames)](std::string content) {
        // Most texts name no image and pass through untouched.
        if (MayNameImage(content))
            content = rename(RewriteImageText(content, reencode, format));
        return content;
    };
}

// Covers both the drawing's texts and those inside block definitions, replacing each text with the
// rewrite's result.
void RewriteImageTexts(EntityStore& entities, std::vector<BlockDefinition>& definitions,
                       const ImageTextRewrite& rewrite) {
    ForEachText(entities, definitions, [&rewrite](Text& text) { text.text = rewrite(text.text); });
}

// Called only after the new file has replaced the destination, so both kinds it sets mean
// something was written.
void SetWrittenResult(const ReadReport& report, ConversionOutcome& outcome) {
    outcome.omissions = OmissionMessages(report);
    outcome.kind =
        outcome.omissions.empty() ? OutcomeKind::Converted : OutcomeKind::ConvertedWithOmissions;
}

} // namespace torvane::conversion
