// Steps and texts that the conversions of drawings and of figures share.
#pragma once

#include "conversion/Conversion.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace torvane::conversion {

// Sources below this version are refused.
inline constexpr int32_t kOldestConvertibleVersion = 351;

void ReportStatus(const ConversionJob& job, const std::string& text);

std::string ConvertingText(const std::filesystem::path& source,
                           const std::filesystem::path& destination);
std::string OldVersionText(const std::filesystem::path& source);
std::string BackupFailedText(const std::filesystem::path& destination);
std::string WriteFailedText(const std::filesystem::path& destination, const std::string& reason);

// Marks the outcome as a refusal with `message`, which also goes to the status.
void Refuse(ConversionOutcome& outcome, const ConversionJob& job, std::string message);

// Moves the previous destination file to its backup. When that fails the
// outcome says so, and nothing may be written: the previous file would be lost.
bool BackupBeforeWriting(const std::filesystem::path& destination, const ConversionJob& job,
                         ConversionOutcome& outcome);

// Rewrites the image-bound texts of the entities and then of every block
// definition; dimension texts and font names are left alone.
void RewriteImageTexts(EntityStore& entities, std::vector<BlockDefinition>& definitions,
                       const Settings& settings);

// Result and message after a successful write: omissions when the read had
// stopped early or characters became '?'.
void SetWrittenResult(bool readComplete, ConversionOutcome& outcome);

} // namespace torvane::conversion
