// SPDX-License-Identifier: MIT
// What `info` reports of one drawing or figure: its format and version, its
// memo, how far it read, its entities by kind, its block definitions and its
// embedded images. The command line prints it as text or JSON; the browser
// module hands on the same JSON.
#pragma once

#include "document/Document.h"
#include "document/EntityTally.h"
#include "document/FormatVersion.h"
#include "document/JwsDocument.h"
#include "formats/jww/Jww.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::report {

// Entities by kind, in the order of the kinds (line, arc, point, text,
// dimension, solid, block).
using KindCounts = std::array<size_t, kEntityKindCount>;

// The JSON and text name of the kind at `index` of KindCounts ("line").
std::string_view KindName(size_t index);

struct BlockSummary {
    int32_t number;
    std::string name; // CP932
    KindCounts entities;
};

// A drawing is only counted, which takes little memory whatever its size;
// a figure is read whole.
struct FileInfo {
    std::string path;
    std::string format; // "jww", "jws", or empty when the file is neither
    // Why the file is not shown: it cannot be opened or is no drawing.
    std::optional<messages::Message> error;
    JwwDocument jww;
    JwwBodyTally jwwBody;
    JwsDocument jws;
};

// What a report shows, from whichever document the file was read into.
struct Summary {
    FormatVersion version;
    const std::string& memo;
    const ReadReport& report;
    uint32_t entityCountInFile;
    KindCounts entities;
    std::vector<BlockSummary> blocks;
    const std::vector<EmbeddedImageEntry>& images;
};

// "jws" or "jww" by the file's signature; empty for anything else.
std::string FormatOf(const std::filesystem::path& path);

// Reads the file of `info` by its format, which must be set.
void ReadFile(FileInfo& info);

Summary Summarize(const FileInfo& info);

// The entities of all the blocks together.
KindCounts CountInBlocks(const std::vector<BlockSummary>& blocks);

// Bytes after the end of a drawing that read completely.
uint64_t TrailingBytes(const ReadReport& report);

// The report of `info --json`, or the file's error.
nlohmann::json SummaryJson(const FileInfo& info);

// The report that `info --json` prints for the file at `path`.
nlohmann::json FileInfoJson(const std::string& path);

} // namespace torvane::report
