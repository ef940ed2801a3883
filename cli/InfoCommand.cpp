#include "cli/InfoCommand.h"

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

// A figure by its signature, else by its name; anything else is read as a drawing.
std::string FormatOf(const std::filesystem::path& path) {
    if (IsJwsFile(path))
        return "jws";
    if (IsJwwFile(path))
        return "jww";
    std::string ext = path.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".jws" ? "jws" : "jww";
}

std::array<size_t, kEntityKindCount> CountByKind(const EntityStore& store) {
    std::array<size_t, kEntityKindCount> counts{};
    for (int32_t kind = kLine; kind <= kBlockInsert; ++kind)
        counts[kind - 1] = store.countOf(kind);
    return counts;
}

std::array<size_t, kEntityKindCount> CountInBlocks(const std::vector<BlockDefinition>& defs) {
    std::array<size_t, kEntityKindCount> counts{};
    for (const BlockDefinition& def : defs) {
        auto inner = CountByKind(def.entities);
        for (int i = 0; i < kEntityKindCount; ++i)
            counts[i] += inner[i];
    }
    return counts;
}

json CountsJson(const std::array<size_t, kEntityKindCount>& counts) {
    json object = json::object();
    for (int i = 0; i < kEntityKindCount; ++i)
        object[kKindNames[i]] = counts[i];
    return object;
}

std::string CountsText(const std::array<size_t, kEntityKindCount>& counts) {
    std::string text;
    for (int i = 0; i < kEntityKindCount; ++i) {
        if (i > 0)
            text += ", ";
        text += kKindNames[i] + std::string(" ") + std::to_string(counts[i]);
    }
    return text;
}

std::string versionText(int32_t version) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d.%02d", version / 100, std::abs(version % 100));
    return buffer;
}

struct FileInfo {
    std::string path;
    std::string format;
    JwwDocument jww;
    JwsDocument jws;
};

// What a report shows, from whichever document the file was read into.
struct Summary {
    int32_t version;
    const std::string& memo;
    const ReadReport& report;
    uint32_t entityCountInFile;
    const EntityStore& entities;
    const std::vector<BlockDefinition>& blocks;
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
                d.entities,
                d.blockDefinitions,
                info.jww.images.entries};
    }
    const JwwDocument& d = info.jww;
    return {d.header.version, d.header.memo,
            d.report,         static_cast<uint32_t>(d.header.entityCount),
            d.entities,       d.blockDefinitions,
            d.images.entries};
}

json ToJson(const FileInfo& info) {
    const Summary doc = Summarize(info);
    const ReadReport& report = doc.report;
    json j;
    j["path"] = info.path;
    j["format"] = info.format;
    j["version"] = doc.version;
    j["complete"] = report.complete;
    if (!report.complete) {
        j["stop_offset"] = report.stopOffset;
        j["reason"] = report.reason;
    }
    j["size"] = report.fileSize;
    j["bytes_read"] = report.bytesRead;
    j["memo"] = text::Cp932ToUtf8Lossy(doc.memo);
    j["header_entity_count"] = doc.entityCountInFile;
    j["entities"] = CountsJson(CountByKind(doc.entities));
    j["block_definitions"] = doc.blocks.size();
    j["block_entities"] = CountsJson(CountInBlocks(doc.blocks));
    json blocks = json::array();
    for (const BlockDefinition& def : doc.blocks) {
        blocks.push_back({{"number", def.number},
                          {"name", text::Cp932ToUtf8Lossy(def.name)},
                          {"entities", CountsJson(CountByKind(def.entities))}});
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
    const Summary doc = Summarize(info);
    const ReadReport& report = doc.report;
    out << info.path << "\n";
    out << "  format: " << (info.format == "jws" ? "JWS figure" : "JWW drawing") << ", version "
        << versionText(doc.version) << "\n";
    out << "  memo: " << text::Cp932ToUtf8Lossy(doc.memo) << "\n";
    if (report.complete)
        out << "  read: complete (" << report.bytesRead << " of " << report.fileSize << " bytes)\n";
    else
        out << "  read: stopped at byte " << report.stopOffset << ": " << report.reason << "\n";
    out << "  entities: " << CountsText(CountByKind(doc.entities)) << " (" << doc.entityCountInFile
        << " in the file)\n";
    out << "  block definitions: " << doc.blocks.size() << "\n";
    for (const BlockDefinition& def : doc.blocks) {
        out << "    #" << def.number << " \"" << text::Cp932ToUtf8Lossy(def.name)
            << "\": " << CountsText(CountByKind(def.entities)) << "\n";
    }
    out << "  images: " << doc.images.size() << "\n";
    for (const EmbeddedImageEntry& image : doc.images)
        out << "    " << text::Cp932ToUtf8Lossy(image.name) << " (" << image.size << " bytes)\n";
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
    ReadJwwFile(info.jww, info.path, options);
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
        info.format = FormatOf(path);
        ReadFile(info);
        allComplete = allComplete && Summarize(info).report.complete;
        if (options.json)
            out << ToJson(info).dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
        else
            PrintText(info, out);
    }
    return allComplete ? 0 : 1;
}

} // namespace torvane::cli
