// SPDX-License-Identifier: MIT
// One file converted into a destination folder and its result record, as the
// command line prints it in JSON. The browser module uses the same record, so
// that both give the same fields.
#pragma once

#include "conversion/Conversion.h"
#include "files/CreatedFolders.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace torvane::report {

// What became of one file, as the front ends count and show it.
enum class FileStatus { Converted, Omissions, Failed, Refused, Skipped };
inline constexpr size_t kFileStatusCount = 5;

// The word of `status` in JSON: "converted", "omissions", "failed", "refused", "skipped".
std::string_view StatusWord(FileStatus status);

// Whether a file of `status` was written (converted, with or without omissions).
bool IsWritten(FileStatus status);

struct FileResult {
    FileStatus status = FileStatus::Failed;
    std::optional<int> code;
    messages::Message reason{messages::MessageId::NotADrawing, {}}; // unless converted
    std::vector<messages::Message> omissions;
    FormatVersion requestedVersion; // the target of the settings
    FormatVersion writtenVersion;   // of a written drawing or figure; none (0) when nothing was
    bool dxf = false;               // the target was DXF
    std::filesystem::path backup;   // the previous destination kept as ".BAK"; empty when none
    uint64_t replacedCharacters = 0;
    ImageReport images;
    std::vector<std::string> imagesWritten; // the image files left in the destination folder
};

// Why the file was not converted, or what the conversion left out, in `language`.
std::string ReasonText(const FileResult& result, messages::Language language);

// A file that was not converted, for the reason `reason`: failed or
// skipped, with the target of `settings` as the version requested.
FileResult NotConverted(FileStatus status, messages::Message reason, const Settings& settings);

// Where `source` is written in `destinationFolder`: under its own name, or
// as NAME.dxf when the settings ask for DXF.
std::filesystem::path DestinationOf(const std::filesystem::path& source,
                                    const std::filesystem::path& destinationFolder,
                                    const Settings& settings);

// Converts `source` into `destinationFolder` through `job`, whose settings
// name that folder; the folder is made through `folders` when missing. A
// source that is not a regular file that can be opened fails; one that is
// neither a drawing nor a figure is skipped; a destination name the system
// cannot use (too long) fails before anything is read. Never throws: faults
// become a failed result.
FileResult ConvertFile(const std::filesystem::path& source,
                       const std::filesystem::path& destinationFolder, ConversionJob& job,
                       CreatedFolders& folders);

// The JSON object of one converted file; its texts are English.
nlohmann::json FileResultJson(const std::filesystem::path& source,
                              const std::filesystem::path& destination, const FileResult& result);

} // namespace torvane::report
