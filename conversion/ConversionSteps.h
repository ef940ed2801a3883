// SPDX-License-Identifier: MIT
// Steps and texts that the conversions of drawings and of figures share.
#pragma once

#include "conversion/Conversion.h"
#include "conversion/ImageStaging.h"
#include "conversion/SourceStamp.h"
#include "files/Backup.h"
#include "files/OutputFile.h"
#include "formats/jws/Jws.h"
#include "formats/jww/Jww.h"
#include "images/ImageErrors.h"
#include "messages/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace torvane::conversion {

// The reader's source of the hidden image folder: made for the first image;
// `failure` keeps why it could not be made (the reader then throws
// ImageFolderError).
std::function<std::optional<std::string>()> StagingFolderOf(ImageStaging& images,
                                                            messages::Message& failure);

// Sources below this version are refused.
inline constexpr FormatVersion kOldestConvertibleVersion = kVersion351;

// Passes `message` to the job's status sink.
void ReportStatus(const ConversionJob& job, const messages::Message& message);

// The messages a conversion reports, one function each.
messages::Message ConvertingMessage(const std::filesystem::path& source,
                                    const std::filesystem::path& destination);
messages::Message OldVersionMessage(const std::filesystem::path& source);
messages::Message CannotReadMessage(const std::filesystem::path& source, messages::Message reason);
messages::Message DamagedMessage(const std::filesystem::path& source, const ReadReport& report);
messages::Message SourceChangedMessage(const std::filesystem::path& source);
messages::Message ImageDataErrorMessage(const DataError& error);
// What a read left out: where it stopped, bytes after the end, characters
// without a CP932 form.
std::vector<messages::Message> OmissionMessages(const ReadReport& report);

// The source's stamp before its first read: that of the file the job has
// open, else of what the path names now.
std::optional<SourceStamp> StampBeforeReading(const std::filesystem::path& source,
                                              const ConversionJob& job);

// The run's ledger, or `own` holding just this source for a conversion
// without one. The source is added either way.
RunLedger& LedgerFor(const ConversionJob& job, RunLedger& own, const std::filesystem::path& source);

// Removes what killed runs left in `folder` (AbandonedTemporaries.h), the
// first time the run writes there.
void RemoveAbandonedTemporariesOnce(RunLedger& ledger, const ConversionJob& job,
                                    const std::filesystem::path& folder);

// Admits the conversion of `source` into `destination` as the run's next
// one: reports that it begins, takes the run's ledger (or `own`, for a
// conversion on its own) into `ledger` with the source in it, removes what
// killed runs left in `folders` the first time the run writes there, and
// refuses (false) a destination or backup that is a source of the run or
// a file it wrote.
bool Admit(const std::filesystem::path& source, const std::filesystem::path& destination,
           const std::vector<std::filesystem::path>& folders, const ConversionJob& job,
           RunLedger& own, RunLedger*& ledger, ConversionOutcome& outcome);

// Admits the conversion (`admit`, on an outcome of its own) and prepares it
// (`prepare`: what reads the source and writes under temporary names, false
// when it ends the conversion), in the order that gives what a run of one
// file at a time gives. Alone (no job.awaitTurn), admission comes first and
// a refused source is never read. In a run on several threads the prepare
// comes first, its status messages and any error it lets escape held; then
// the turn, the admission, whose refusal replaces all the prepare found, and
// only then the held messages and error. True when both went through.
bool AdmitAndPrepare(ConversionJob& job, ConversionOutcome& outcome,
                     const std::function<bool(ConversionOutcome& admitted)>& admit,
                     const std::function<bool()>& prepare);

// Ends the conversion as `kind`, a failure or a refusal, with `reason`,
// which also goes to the status.
void Stop(ConversionOutcome& outcome, const ConversionJob& job, OutcomeKind kind,
          messages::Message reason);

// Refuses (false) when writing `destination`, or moving the file there to its
// backup, would replace a source of the run or a file the run wrote.
bool CheckDestination(const std::filesystem::path& source, const std::filesystem::path& destination,
                      const RunLedger& ledger, const ConversionJob& job,
                      ConversionOutcome& outcome);

// Fails or refuses (false) a read that did not reach the entity list: a file
// that cannot be opened, a damaged file, a file older than 3.51.
bool AcceptRead(const std::filesystem::path& source, const ReadReport& report,
                FormatVersion version, const ConversionJob& job, ConversionOutcome& outcome);

// Fills the output file completely, or says why it could not.
using WriteDocument = std::function<Result<void>(OutputFile& file)>;

// What a drawing adds to the replacing step besides its own file.
struct ReplacingSteps {
    // After the new file is complete: false when the source is no longer
    // what was read, which fails the conversion as SourceChanged.
    std::function<bool()> sourceUnchanged;
    // With the folder locked, before the previous file becomes the backup:
    // places the drawing's images, or says why it could not.
    std::function<Result<void>()> publishImages;
    // Removes what publishImages placed, when a later step fails.
    std::function<void()> withdrawImages;
    // Locks the caller already holds; the destination folder's is taken
    // here unless it is among them.
    const FolderLocks* heldLocks = nullptr;
};

// Writes the new file completely under a temporary name into `file` (a
// file written before is removed). False when it fails, the outcome saying
// why.
bool WriteTemporary(std::optional<OutputFile>& file, const std::filesystem::path& destination,
                    const ConversionJob& job, ConversionOutcome& outcome,
                    const WriteDocument& write);

// Marks a complete temporary file of a run on several threads as written,
// so that it shares a sync of its file system in its turn, or syncs a large
// one now; a conversion on its own syncs its file alone when it replaces.
void MarkWrittenInRun(OutputFile& file, const ConversionJob& job);

// The steps after the new file is complete in `file`: the check that the
// source is unchanged, the sync, then under the destination folder's lock
// the refusals again (another program may have written meanwhile), the
// images, the backup and the rename. False when one fails, the outcome
// saying why; the previous file stays under its name, and no image of the
// drawing stays.
bool ReplaceWithBackup(const std::filesystem::path& source,
                       const std::filesystem::path& destination, OutputFile& file,
                       RunLedger& ledger, const ConversionJob& job, ConversionOutcome& outcome,
                       const ReplacingSteps& steps = {});

// Writes the new file completely under a temporary name, keeps the file at
// `destination` as its backup and renames the new file into place, holding
// the destination folder's lock for the last two steps (and for the images'
// step before them). The outcome says what failed; the previous file stays
// under its name, and no image of the drawing stays, on every failure.
bool WriteReplacingWithBackup(const std::filesystem::path& source,
                              const std::filesystem::path& destination, RunLedger& ledger,
                              const ConversionJob& job, ConversionOutcome& outcome,
                              const WriteDocument& write, const ReplacingSteps& steps = {});

// Reads the figure at `source` into `doc` through the job's open and its
// image texts as the settings name them; false (the outcome says why) for a
// read that did not reach the entities or a figure with nothing to place.
bool ReadFigure(const std::filesystem::path& source, JwsDocument& doc,
                bool keepCharactersWithoutCp932, const ConversionJob& job,
                ConversionOutcome& outcome);

// Repairs the header tables that older releases cannot read as they are
// (pens, text colours, extended colours and line types).
void RepairTables(JwwDocument& doc);

// Decompresses, checks and re-encodes the extracted images in the hidden
// folder; they stay there until the drawing is written.
void FinishImages(ConversionJob& job, ImageStaging& images, ConversionOutcome& outcome);

// The replacing steps of a drawing read from `source`: the check of its
// stamp and, when it has images, their names chosen now under the locks of
// their folder and the drawing's (kept in `locks` until the drawing is
// written) and their placing with the drawing. `renames` receives the names
// that changed, for the image texts to follow. Everything passed in must
// outlive the returned steps.
ReplacingSteps StepsOfDrawing(const std::filesystem::path& source,
                              const std::filesystem::path& destination,
                              const std::optional<SourceStamp>& stamp, ImageStaging& images,
                              RunLedger& ledger, std::optional<FolderLocks>& locks,
                              std::vector<ImageRename>& renames, ConversionOutcome& outcome);

// A figure is read once, so alone it cannot mix two versions and has no
// stamp to compare. In a run on several threads it is read before its turn:
// its stamp then (nothing alone), and the steps that fail it as
// SourceChanged when it changed before its turn, for the run to convert it
// again then.
std::optional<SourceStamp> FigureStamp(const std::filesystem::path& source,
                                       const ConversionJob& job);
ReplacingSteps FigureSteps(const std::filesystem::path& source,
                           const std::optional<SourceStamp>& stamp, const ConversionJob& job);

// What the content of an image text becomes: a bound image's text names its
// extracted file (RewriteImageText), then the first of the names that
// publishing the images changed that it names follows (RenameImageInText).
// Other texts stay as they are.
ImageTextRewrite ImageTextRewriter(const Settings& settings,
                                   std::span<const ImageRename> renames = {});

// The renaming part of ImageTextRewriter alone, for texts that the
// rewriter without renames has already rewritten.
ImageTextRewrite ImageRenamer(std::span<const ImageRename> renames);

// Applies `rewrite` to the text entities of the list and of every block
// definition; dimension texts and font names are left alone.
void RewriteImageTexts(EntityStore& entities, std::vector<BlockDefinition>& definitions,
                       const ImageTextRewrite& rewrite);

// The kind and the omissions after a successful write: omissions when the read
// had stopped early, left bytes after the end unread, or turned characters
// into '?'.
void SetWrittenResult(const ReadReport& report, ConversionOutcome& outcome);

} // namespace torvane::conversion
