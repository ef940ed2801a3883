// SPDX-License-Identifier: MIT
#include "report/FileSummary.h"

#include "formats/jws/Jws.h"
#include "text/Encoding.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace torvane::report {
namespace {

using nlohmann::json;

// The names follow the index order of KindCounts, so the name at index i labels counts[i] in every
// JSON object CountsJson builds.
constexpr std::array<std::string_view, kEntityKindCount> kKindNames = {
    "line", "arc", "point", "text", "dimension", "solid", "block"};

// Each kind number k from kLine through kBlockInsert is stored at index k - 1, so the store's kind
// numbering is shifted down by one to fit KindCounts.
KindCounts CountByKind(const EntityStore& store) {
    KindCounts counts{};
    for (int32_t kind = kLine; kind <= kBlockInsert; ++kind)
        counts[kind - 1] = store.countOf(kind);
    return counts;
}

// The tally is indexed by the kind number itself, while the result still uses k - 1; the two
// numberings differ by one.
KindCounts CountByKind(const EntityTally& tally) {
    KindCounts counts{};
    for (int32_t kind = kLine; kind <= kBlockInsert; ++kind)
        counts[kind - 1] = tally.ofKind[kind];
    return counts;
}

// Works for any definition type that has number, name and entities, so JWW and JWS block
// definitions share it; CountByKind is chosen by the type of `entities`.
template <class Definition>
std::vector<BlockSummary> SummarizeBlocks(const std::vector<Definition>& defs) {
    std::vector<BlockSummary> blocks;
    blocks.reserve(defs.size());
    for (const Definition& def : defs)
        blocks.push_back({def.number, def.name, CountByKind(def.entities)});
    return blocks;
}

// Produces an object such as {"line": 4, "arc": 1, ...} with one key per kind, always all of them,
// zeros included.
json CountsJson(const KindCounts& counts) {
    json object = json::object();
    for (int i = 0; i < kEntityKindCount; ++i)
        object[std::string(kKindNames[i])] = counts[i];
    return object;
}

} // namespace

// at() throws std::out_of_range for an index past the last kind rather than reading beyond the
// array.
std::string_view KindName(size_t index) {
    return kKindNames.at(index);
}

// The JWS signature is tested first; a file matching neither gets the empty string.
std::string FormatOf(const std::filesystem::path& path) {
    if (IsJwsFile(path))
        return "jws";
    if (IsJwwFile(path))
        return "jww";
    return {};
}

void ReadFile(FileInfo& info) {
    if (info.format == "jws") {
        ReadJwsFile(info.jws, info.path);
        return;
    }
    JwwReadOptions options;
    options.listImages = true; // list embedded images without writing them
    ScanJwwFile(info.jww, info.jwwBody, info.path, options);
}

// Adds the counts index by index across all blocks; no blocks gives all zeros.
KindCounts CountInBlocks(const std::vector<BlockSummary>& blocks) {
    KindCounts counts{};
    for (const BlockSummary& block : blocks) {
        for (int i = 0; i < kEntityKindCount; ++i)
            counts[i] += block.entities[i];
    }
    return counts;
}

// Summary keeps references to memo, report and images, so it is valid only while `info` lives; the
// static empty kNoMemo gives a JWS a memo reference that never dangles.
Summary Summarize(const FileInfo& info) {
    static const std::string kNoMemo;
    if (info.format == "jws") {
        const JwsDocument& d = info.jws;
        return {d.header.version,
                kNoMemo,
                d.report,
                static_cast<uint32_t>(d.header.entityCount),
                CountByKind(d.entities),
                SummarizeBlocks(d.blockDefinitions),
                info.jww.images.entries};
    }
    const JwwDocument& d = info.jww;
    return {d.header.version,
            d.header.memo,
            d.report,
            static_cast<uint32_t>(d.header.entityCount),
            CountByKind(info.jwwBody.entities),
            SummarizeBlocks(info.jwwBody.blockDefinitions),
            d.images.entries};
}

// Only a complete read counts trailing bytes: a 1000-byte file with 960 bytes read gives 40, while
// an incomplete read or no excess gives 0.
uint64_t TrailingBytes(const ReadReport& report) {
    return report.complete && report.fileSize > report.bytesRead
               ? report.fileSize - report.bytesRead
               : 0;
}

// An error returns early with a null format and no counts; stop_offset and reason appear only for
// an incomplete read, and CP932 memo and names are converted lossily to UTF-8.
json SummaryJson(const FileInfo& info) {
    if (info.error)
        return {{"path", info.path},
                {"format", nullptr},
                {"error", messages::Text(*info.error, messages::Language::English)}};
    const Summary doc = Summarize(info);
    const ReadReport& report = doc.report;
    json j;
    j["path"] = info.path;
    j["format"] = info.format;
    j["version"] = doc.version.number();
    j["complete"] = report.complete;
    if (!report.complete) {
        j["stop_offset"] = report.stopOffset;
        j["reason"] = messages::Text(report.reason, messages::Language::English);
    }
    j["size"] = report.fileSize;
    j["bytes_read"] = report.bytesRead;
    j["trailing_bytes"] = TrailingBytes(report);
    j["memo"] = text::Cp932ToUtf8Lossy(doc.memo);
    j["header_entity_count"] = doc.entityCountInFile;
    j["entities"] = CountsJson(doc.entities);
    j["block_definitions"] = doc.blocks.size();
    j["block_entities"] = CountsJson(CountInBlocks(doc.blocks));
    json blocks = json::array();
    for (const BlockSummary& block : doc.blocks) {
        blocks.push_back({{"number", block.number},
                          {"name", text::Cp932ToUtf8Lossy(block.name)},
                          {"entities", CountsJson(block.entities)}});
    }
    j["blocks"] = blocks;
    json images = json::array();
    for (const EmbeddedImageEntry& image : doc.images)
        images.push_back({{"name", text::Cp932ToUtf8Lossy(image.name)}, {"size", image.size}});
    j["images"] = images;
    j["unicode_strings"] = report.unicodeStrings;
    j["replaced_characters"] = report.replacedCharacters;
    return j;
}

json FileInfoJson(const std::string& path) {
    auto info = std::make_unique<FileInfo>();
    info->path = path;
    // The format must be set before ReadFile, which picks the reader from it.
    info->format = FormatOf(path);
    ReadFile(*info);
    return SummaryJson(*info);
}

} // namespace torvane::report
