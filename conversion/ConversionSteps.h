// SPDX-License-Identifier: MIT
// Steps and texts that the conversions of drawings and of figures share.
#pragma once

#include "conversion/Conversion.h"
#include "conversion/ImageStaging.h"
#include "files/OutputFile.h"
#include "formats/jww/Jww.h"
#include "images/ImageErrors.h"
#include "messages/Message.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace torvane::conversion {

// Sources below this version are refused.
inline constexpr int32_t kOldestConvertibleVersion = 351;

// Shows `message` in the window's language.
void ReportStatus(const ConversionJob& job, const messages::Message& message);

// The messages a conversion reports, one function each.
messages::Message ConvertingMessage(const std::filesystem::path& source,
                                    const std::filesystem::path& destination);
messages::Message OldVersionMessage(const std::filesystem::path& source);
messages::Message CannotReadMessage(const std::filesystem::path& source, const std::string& reason);
messages::Message DamagedMessage(const std::filesystem::path& source, const ReadReport& report);
messages::Message ImageDataErrorMessage(const DataError& error);
// What a read left out: where it stopped, bytes after the end, characters
// without a CP932 form.
std::vector<messages::Message> OmissionMessages(const ReadReport& report);

// The run's ledger, or `own` holding just this source for a conversion
// without one. The source is added either way.
RunLedger& LedgerFor(const ConversionJob& job, RunLedger& own, const std::filesystem::path& source);

// Marks the outcome as a refusal of `kind` with `message`, which also goes to the status.
void Refuse(ConversionOutcome& outcome, const ConversionJob& job, OutcomeKind kind,
            messages::Message reason);
// The same for a failure.
void Fail(ConversionOutcome& outcome, const ConversionJob& job, OutcomeKind kind,
          messages::Message reason);

// Refuses (false) when writing `destination`, or moving the file there to its
// backup, would replace a source of the run or a file the run wrote.
bool CheckDestination(const std::filesystem::path& source, const std::filesystem::path& destination,
                      const RunLedger& ledger, const ConversionJob& job,
                      ConversionOutcome& outcome);

// Fails or refuses (false) a read that did not reach the entity list: a file
// that cannot be opened, a damaged file, a file older than 3.51.
bool AcceptRead(const std::filesystem::path& source, const ReadReport& report, int32_t version,
                const ConversionJob& job, ConversionOutcome& outcome);

// Fills the open output file completely; false with the reason in `failure`.
using WriteDocument = std::function<bool(OutputFile& file, std::string& failure)>;

// Writes the new file completely under a temporary name, keeps the file at
// `destination` as its backup and renames the new file into place, holding
// the destination folder's lock for the last two steps. The outcome says what
// failed; the previous file stays under its name on every failure.
bool WriteReplacingWithBackup(const std::filesystem::path& source,
                              const std::filesystem::path& destination, RunLedger& ledger,
                              const ConversionJob& job, ConversionOutcome& outcome,
                              const WriteDocument& write);

// What the content of an image text becomes: a bound image's text names its
// extracted file (RewriteImageText), then the names that publishing the
// images changed follow (RenameImageInText). Other texts stay as they are.
ImageTextRewrite ImageTextRewriter(const Settings& settings,
                                   std::span<const ImageRename> renames = {});

// Applies `rewrite` to the text entities of the list and of every block
// definition; dimension texts and font names are left alone.
void RewriteImageTexts(EntityStore& entities, std::vector<BlockDefinition>& definitions,
                       const ImageTextRewrite& rewrite);

// Result, kind and message after a successful write: omissions when the read
// had stopped early, left bytes after the end unread, or turned characters
// into '?'.
void SetWrittenResult(const ReadReport& report, ConversionOutcome& outcome);

} // namespace torvane::conversion
