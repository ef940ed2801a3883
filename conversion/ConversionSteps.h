// SPDX-License-Identifier: MIT
// Steps and texts that the conversions of drawings and of figures share.
#pragma once

#include "conversion/Conversion.h"
#include "conversion/ImageStaging.h"
#include "conversion/SourceStamp.h"
#include "files/Backup.h"
#include "files/OutputFile.h"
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

// The run's ledger, or `own` holding just this source for a conversion
// without one. The source is added either way.
RunLedger& LedgerFor(const ConversionJob& job, RunLedger& own, const std::filesystem::path& source);

// Removes what killed runs left in `folder` (AbandonedTemporaries.h), the
// first time the run writes there.
void RemoveAbandonedTemporariesOnce(RunLedger& ledger, const ConversionJob& job,
                                    const std::filesystem::path& folder);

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

// Writes the new file completely under a temporary name, keeps the file at
// `destination` as its backup and renames the new file into place, holding
// the destination folder's lock for the last two steps (and for the images'
// step before them). The outcome says what failed; the previous file stays
// under its name, and no image of the drawing stays, on every failure.
bool WriteReplacingWithBackup(const std::filesystem::path& source,
                              const std::filesystem::path& destination, RunLedger& ledger,
                              const ConversionJob& job, ConversionOutcome& outcome,
                              const WriteDocument& write, const ReplacingSteps& steps = {});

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

// What the content of an image text becomes: a bound image's text names its
// extracted file (RewriteImageText), then the first of the names that
// publishing the images changed that it names follows (RenameImageInText).
// Other texts stay as they are.
ImageTextRewrite ImageTextRewriter(const Settings& settings,
                                   std::span<const ImageRename> renames = {});

// Applies `rewrite` to the text entities of the list and of every block
// definition; dimension texts and font names are left alone.
void RewriteImageTexts(EntityStore& entities, std::vector<BlockDefinition>& definitions,
                       const ImageTextRewrite& rewrite);

// The kind and the omissions after a successful write: omissions when the read
// had stopped early, left bytes after the end unread, or turned characters
// into '?'.
void SetWrittenResult(const ReadReport& report, ConversionOutcome& outcome);

} // namespace torvane::conversion
