// SPDX-License-Identifier: MIT
#include "cli/InfoCommand.h"

#include "cli/Messages.h"
#include "cli/TerminalText.h"
#include "files/RegularFile.h"
#include "formats/jws/Jws.h"
#include "formats/jww/Jww.h"
#include "text/Encoding.h"

#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <ostream>

namespace torvane::cli {
namespace {

using nlohmann::json;

constexpr std::array<const char*, kEntityKindCount> kKindNames = {
    "line", "arc", "point", "text", "dimension", "solid", "block"};

// "jws" or "jww" by the file's signature; empty for anything else.
std::string FormatOf(const std::filesystem::path& path) {
    if (IsJwsFile(path))
        return "jws";
    if (IsJwwFile(path))
        return "jww";
    return {};
}

using KindCounts = std::array<size_t, kEntityKindCount>;

KindCounts CountByKind(const EntityStore& store) {
    KindCounts counts{};
    for (int32_t kind = kLine; kind <= kBlockInsert; ++kind)
        counts[kind - 1] = store.countOf(kind);
    return counts;
}

KindCounts CountByKind(const EntityTally& tally) {
    KindCounts counts{};
    for (int32_t kind = kLine; kind <= kBlockInsert; ++kind)
        counts[kind - 1] = tally.ofKind[kind];
    return counts;
}

struct BlockSummary {
    int32_t number;
    std::string name; // CP932
    KindCounts entities;
};

template <class Definition>
std::vector<BlockSummary> SummarizeBlocks(const std::vector<Definition>& defs) {
    std::vector<BlockSummary> blocks;
    blocks.reserve(defs.size());
    for (const Definition& def : defs)
        blocks.push_back({def.number, def.name, CountByKind(def.entities)});
    return blocks;
}

KindCounts CountInBlocks(const std::vector<BlockSummary>& blocks) {
    KindCounts counts{};
    for (const BlockSummary& block : blocks) {
        for (int i = 0; i < kEntityKindCount; ++i)
            counts[i] += block.entities[i];
    }
    return counts;
}

json CountsJson(const KindCounts& counts) {
    json object = json::object();
    for (int i = 0; i < kEntityKindCount; ++i)
        object[kKindNames[i]] = counts[i];
    return object;
}

std::string CountsText(const KindCounts& counts) {
    std::string text;
    for (int i = 0; i < kEntityKindCount; ++i) {
        if (i > 0)
            text += ", ";
        text += kKindNames[i] + std::string(" ") + std::to_string(counts[i]);
    }
    return text;
}

// A drawing is only counted, which takes little memory whatever its size;
// a figure is read whole.
struct FileInfo {
    std::string path;
    std::string format;
    std::string error; // why the file is not shown: it cannot be opened or is no drawing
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

// Bytes after the end of a drawing that read completely.
uint64_t TrailingBytes(const ReadReport& report) {
    return report.complete && report.fileSize > report.bytesRead
               ? report.fileSize - report.bytesRead
               : 0;
}

json ToJson(const FileInfo& info) {
    if (!info.error.empty())
        return {{"path", info.path}, {"format", nullptr}, {"error", info.error}};
    const Summary doc = Summarize(info);
    const ReadReport& report = doc.report;
    json j;
    j["path"] = info.path;
    j["format"] = info.format;
    j["version"] = doc.version.number();
    j["complete"] = report.complete;
    if (!report.complete) {
        j["stop_offset"] = report.stopOffset;
        j["reason"] = report.reason;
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

void PrintText(const FileInfo& info, std::ostream& out) {
    out << Printable(info.path) << "\n";
    if (!info.error.empty()) {
        out << "  " << info.error << "\n";
        return;
    }
    const Summary doc = Summarize(info);
    const ReadReport& report = doc.report;
    out << "  format: " << (info.format == "jws" ? "JWS figure" : "JWW drawing") << ", version "
        << doc.version.text() << "\n";
    out << "  memo: " << Printable(text::Cp932ToUtf8Lossy(doc.memo)) << "\n";
    if (report.complete && TrailingBytes(report) > 0)
        out << "  read: complete (" << report.bytesRead << " of " << report.fileSize << " bytes; "
            << TrailingBytesText(TrailingBytes(report)) << ")\n";
    else if (report.complete)
        out << "  read: complete (" << report.bytesRead << " of " << report.fileSize << " bytes)\n";
    else
        out << "  read: stopped at byte " << report.stopOffset << ": " << Printable(report.reason)
            << "\n";
    out << "  entities: " << CountsText(doc.entities) << " (" << doc.entityCountInFile
        << " in the file)\n";
    out << "  block definitions: " << doc.blocks.size() << "\n";
    for (const BlockSummary& block : doc.blocks) {
        out << "    #" << block.number << " \"" << Printable(text::Cp932ToUtf8Lossy(block.name))
            << "\": " << CountsText(block.entities) << "\n";
    }
    out << "  images: " << doc.images.size() << "\n";
    for (const EmbeddedImageEntry& image : doc.images)
        out << "    " << Printable(text::Cp932ToUtf8Lossy(image.name)) << " (" << image.size
            << " bytes)\n";
    if (report.replacedCharacters > 0)
        out << "  replaced characters: " << report.replacedCharacters
            << " (no CP932 form, written as '?')\n";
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

} // namespace

json FileInfoJson(const std::string& path) {
    auto info = std::make_unique<FileInfo>();
    info->path = path;
    info->format = FormatOf(path);
    ReadFile(*info);
    return ToJson(*info);
}

int RunInfo(const InfoOptions& options, std::ostream& out) {
    bool allComplete = true;
    for (const std::string& path : options.files) {
        FileInfo info;
        info.path = path;
        std::string openError;
        if (!OpenRegularFile(path, &openError).valid()) {
            info.error =
                Say(messages::Language::English, messages::MessageId::CannotOpen, {openError});
        } else {
            info.format = FormatOf(path);
            if (info.format.empty())
                info.error = NotADrawingOrFigureText();
        }
        if (info.error.empty())
            ReadFile(info);
        allComplete = allComplete && info.error.empty() && Summarize(info).report.complete;
        if (options.json)
            out << ToJson(info).dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
        else
            PrintText(info, out);
    }
    return allComplete ? 0 : 1;
}

} // namespace torvane::cli
