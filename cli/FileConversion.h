// One file converted into a destination folder and its result record, as the
// command line prints it in JSON. The browser module uses the same record, so
// that both give the same fields.
#pragma once

#include "conversion/Conversion.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace torvane::cli {

struct FileResult {
    std::string result; // converted, omissions, failed, refused, skipped
    std::optional<int> code;
    std::string message;
    uint64_t replacedCharacters = 0;
    ImageReport images;
};

// Converts `source` into `destinationFolder` (created when missing) through
// `job`, whose settings name that folder. A file that is neither a drawing
// nor a figure is skipped. Never throws: faults become a failed result.
FileResult ConvertFile(const std::filesystem::path& source,
                       const std::filesystem::path& destinationFolder, ConversionJob& job);

// The JSON object of one converted file.
nlohmann::json FileResultJson(const std::filesystem::path& source,
                              const std::filesystem::path& destination, const FileResult& result);

} // namespace torvane::cli
