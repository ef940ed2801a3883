// SPDX-License-Identifier: MIT
// The functions that the browser module calls in the core built to
// WebAssembly. Files live in the module's in-memory file system: the
// JavaScript side writes a source there, calls these, and reads what they
// wrote. Each returns a JSON text that stays valid until the next call.
#include "conversion/RunLedger.h"
#include "formats/jws/Jws.h"
#include "formats/jww/Jww.h"
#include "render/RenderFile.h"
#include "report/DrawingColumns.h"
#include "report/FileExtension.h"
#include "report/FileResult.h"
#include "report/FileSummary.h"
#include "report/TargetWords.h"
#include "settings/Settings.h"

#include <nlohmann/json.hpp>

#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
constexpr torvane::messages::Language English = torvane::messages::Language::English;
constexpr torvane::messages::Language Japanese = torvane::messages::Language::Japanese;

// The version column of JWC and JWK drawings, which have no version number.
constexpr std::string_view kLegacyVersion = "---";

// The run that torvane_run_begin() started: every conversion until
// torvane_run_end() shares its ledger, as the files of one command line do,
// so that images of different drawings with the same name are told apart
// and equal ones shared in the run's destination folders.
std::optional<torvane::RunLedger> currentRun;

const char* Keep(const json& value) {
    static std::string text;
    text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    return text.c_str();
}

// "a, b, c".
std::string Listed(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : ", ") + word;
    return text;
}

json Error(const std::string& message) {
    return {{"error", message}};
}

// An error with a reason of the catalogue: in English, and in Japanese for
// the Japanese page.
json Error(const torvane::messages::Message& reason) {
    return {{"error", torvane::messages::Text(reason, English)},
            {"error_ja", torvane::messages::Text(reason, Japanese)}};
}

// The settings that `options` (a JSON object) choose over the defaults:
// "target" ("4.20", "dxf") and "dxfUnits" ("real", "paper"). Nothing (and
// `error` set) for an option or value the module does not know.
std::optional<torvane::Settings> SettingsOf(const json& options, std::string& error) {
    torvane::Settings settings;
    if (!options.is_object()) {
        error = "options must be an object";
        return std::nullopt;
    }
    for (const auto& [key, value] : options.items()) {
        const std::string word = value.is_string() ? value.get<std::string>() : std::string();
        if (key == "target") {
            if (!torvane::report::ChooseTarget(word, settings)) {
                error = "target must be one of " + Listed(torvane::report::TargetWords());
                return std::nullopt;
            }
        } else if (key == "dxfUnits") {
            if (word != "real" && word != "paper") {
                error = "dxfUnits must be one of real, paper";
                return std::nullopt;
            }
            settings.dxfPaperUnits = word == "paper" ? 1 : 0;
        } else {
            error = "unknown option " + key;
            return std::nullopt;
        }
    }
    return settings;
}

} // namespace

extern "C" {

// What torvane_convert writes, by the words of its "target" option, in the
// order that lists offer them: ["6.00", "4.20", "3.51", "3.00", "dxf"].
EMSCRIPTEN_KEEPALIVE const char* torvane_targets() {
    return Keep(torvane::report::TargetWords());
}

// What the file list shows of the file at `path` (its name, size, kind,
// version and memo, as the window's list has them), whether it is a drawing
// or a figure by its first bytes, and then the full report of
// `torvane-cli info --json`.
EMSCRIPTEN_KEEPALIVE const char* torvane_info(const char* path) {
    try {
        std::error_code ec;
        const uint64_t size = fs::file_size(path, ec);
        if (ec)
            return Keep(Error("no such file"));
        auto jww = std::make_unique<torvane::JwwDocument>();
        auto jws = std::make_unique<torvane::JwsDocument>();
        torvane::LegacyMemo jwc, jwk;
        torvane::report::ProbeDocuments docs{*jww, *jws, jwc, jwk};
        const std::string name = fs::path(path).filename().string();
        const bool drawing = torvane::IsJwwFile(path) || torvane::IsJwsFile(path);
        // The columns read a .jww or .jws file by its name; one that is no
        // drawing by its first bytes has neither a version nor a memo. JWC
        // and JWK drawings keep theirs.
        std::string version = torvane::report::versionText(docs, path);
        std::string memo = torvane::report::memoText(docs, path);
        if (!drawing && version != kLegacyVersion) {
            version.clear();
            memo.clear();
        }
        return Keep({{"name", name},
                     {"size", size},
                     {"kind", torvane::report::ExtensionText(name)},
                     {"version", version},
                     {"memo", memo},
                     {"is_drawing", drawing},
                     {"report", drawing ? torvane::report::FileInfoJson(path) : json(nullptr)}});
    } catch (const std::exception& e) {
        return Keep(Error(e.what()));
    }
}

// Starts a run (ending one still open): the conversions that follow share
// one ledger until torvane_run_end().
EMSCRIPTEN_KEEPALIVE void torvane_run_begin() {
    currentRun.emplace();
}

EMSCRIPTEN_KEEPALIVE void torvane_run_end() {
    currentRun.reset();
}

// Converts the file at `source` into the folder `destinationFolder` with the
// options of `optionsJson` ({"target": "4.20"}), as a file of the open run if
// there is one, else on its own; the result record of `torvane-cli convert
// --json` with its message in Japanese beside it ("message_ja"), or
// {"error": ...} for unusable options.
EMSCRIPTEN_KEEPALIVE const char* torvane_convert(const char* source, const char* destinationFolder,
                                                 const char* optionsJson) {
    // Files the module writes are read back by the page: owner may read them.
    ::umask(022);
    try {
        std::string error;
        std::optional<torvane::Settings> settings =
            SettingsOf(json::parse(optionsJson, nullptr, false), error);
        if (!settings)
            return Keep(Error(error));
        const fs::path folder(destinationFolder);
        settings->destinationFolder = folder.string() + "/";
        auto doc = std::make_unique<torvane::JwwDocument>();
        auto figure = std::make_unique<torvane::JwsDocument>();
        torvane::ConversionJob job{*settings, *doc, nullptr, nullptr, *figure, nullptr};
        if (currentRun) {
            currentRun->addSource(source);
            job.ledger = &*currentRun;
        }
        torvane::CreatedFolders folders; // removed again when nothing was written
        torvane::report::FileResult result =
            torvane::report::ConvertFile(source, folder, job, folders);
        json record = torvane::report::FileResultJson(
            source, torvane::report::DestinationOf(source, folder, *settings), result);
        record["message_ja"] = torvane::report::ReasonText(result, Japanese);
        return Keep(record);
    } catch (const std::exception& e) {
        return Keep(Error(e.what()));
    }
}

// Draws the drawing or figure at `source` as SVG into the file `svgPath`, the
// way `torvane-cli render` does: pictures bound in a 7.00 drawing are
// extracted into a scratch folder of the in-memory file system, other image
// texts find their files beside the source. {"complete", "message",
// "message_ja", "width", "height"} (the sheet in millimetres), or {"error",
// "error_ja"} when nothing was drawn.
EMSCRIPTEN_KEEPALIVE const char* torvane_render(const char* source, const char* svgPath) {
    try {
        std::ofstream svg(svgPath, std::ios::binary | std::ios::trunc);
        if (!svg)
            return Keep(Error("cannot write the picture"));
        const torvane::render::RenderFileResult result =
            torvane::render::RenderDrawingFile(source, svg);
        svg.close();
        if (!result.rendered)
            return Keep(Error(result.reason));
        if (!svg)
            return Keep(Error("cannot write the picture"));
        const auto said = [&result](torvane::messages::Language language) {
            return result.complete ? std::string()
                                   : torvane::messages::Text(result.reason, language);
        };
        return Keep({{"complete", result.complete},
                     {"message", said(English)},
                     {"message_ja", said(Japanese)},
                     {"width", result.sheet.width},
                     {"height", result.sheet.height}});
    } catch (const std::exception& e) {
        return Keep(Error(e.what()));
    }
}

} // extern "C"
