#include "cli/ConvertCommand.h"

#include "cli/FileConversion.h"
#include "cli/VisualCheck.h"
#include "images/ImageTools.h"
#include "settings/SettingsFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ostream>
#include <system_error>

namespace torvane::cli {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kUsageError = 2;

// One drawing to convert and the folder it goes to.
struct Task {
    fs::path source;
    fs::path destinationFolder;
};

bool IsDrawingName(const fs::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".jww" || ext == ".jws";
}

// Files named directly are taken whatever their name; folders give their
// drawings, sorted, with sub-folders mirrored under the destination.
std::vector<Task> CollectTasks(const ConvertOptions& options, const fs::path& destination) {
    std::vector<Task> tasks;
    for (const std::string& name : options.sources) {
        fs::path source(name);
        if (!fs::is_directory(source)) {
            tasks.push_back({source, destination});
            continue;
        }
        std::vector<Task> found;
        auto take = [&](const fs::directory_entry& entry) {
            if (!entry.is_regular_file() || !IsDrawingName(entry.path()))
                return;
            fs::path relative = entry.path().parent_path().lexically_relative(source);
            found.push_back({entry.path(), (destination / relative).lexically_normal()});
        };
        std::error_code ec;
        if (options.recursive) {
            for (const auto& entry : fs::recursive_directory_iterator(
                     source, fs::directory_options::skip_permission_denied, ec))
                take(entry);
        } else {
            for (const auto& entry : fs::directory_iterator(source, ec))
                take(entry);
        }
        std::sort(found.begin(), found.end(),
                  [](const Task& a, const Task& b) { return a.source < b.source; });
        tasks.insert(tasks.end(), found.begin(), found.end());
    }
    return tasks;
}

bool SameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

struct Totals {
    int converted = 0, omissions = 0, failed = 0, refused = 0, skipped = 0, checkWarnings = 0;
};

// A file's result and, with --verify, the visual check of what it wrote.
struct CheckedResult {
    FileResult file;
    std::optional<VisualCheck> check;
};

FileResult ConvertOne(const Task& task, const Settings& base) {
    Settings settings = base;
    settings.destinationFolder = task.destinationFolder.string() + "/";
    JwwDocument doc;
    JwsDocument figure;
    ConversionJob job{settings, doc, nullptr, nullptr, figure, LoadsAsBitmapOnDemand};
    // Re-encoding may change imageFormat (2, 3, 5 become 4), so it gets this run's
    // own settings record. Without the library it keeps every image; the library
    // is loaded only when the first image comes.
    OnDemandReencoder reencoder;
    if (settings.reencodeImages != 0) {
        job.reencodeImage = [&](const fs::path& path, ImageReport& report) {
            reencoder.reencode(path, settings, report);
        };
    }
    return ConvertFile(task.source, task.destinationFolder, job);
}

void Count(Totals& totals, const CheckedResult& checked) {
    const FileResult& r = checked.file;
    if (r.result == "converted")
        ++totals.converted;
    else if (r.result == "omissions")
        ++totals.omissions;
    else if (r.result == "refused")
        ++totals.refused;
    else if (r.result == "skipped")
        ++totals.skipped;
    else
        ++totals.failed;
    if (checked.check && checked.check->warns())
        ++totals.checkWarnings;
}

void PrintText(const Task& task, const CheckedResult& checked, std::ostream& out) {
    const FileResult& r = checked.file;
    out << task.source.string() << ": ";
    if (r.result == "converted")
        out << "converted";
    else if (r.result == "omissions")
        out << "converted with omissions: " << r.message;
    else
        out << r.result << ": " << r.message;
    out << "\n";
    for (const ImageRecord& image : r.images)
        out << "  image " << image.name << ": " << image.action << " " << image.file << "\n";
    if (checked.check)
        PrintVisualCheck(*checked.check, out);
}

Settings EffectiveSettings(const ConvertOptions& options) {
    Settings settings;
    WindowGeometry geometry;
    LoadSettings(options.settingsPath.empty() ? DefaultSettingsPath()
                                              : fs::path(options.settingsPath),
                 settings, geometry);
    auto apply = [](int32_t& field, const std::optional<int32_t>& value) {
        if (value)
            field = *value;
    };
    apply(settings.targetVersionIndex, options.targetVersionIndex);
    apply(settings.reencodeImages, options.reencodeImages);
    apply(settings.imageFormat, options.imageFormat);
    apply(settings.bmpColorMode, options.bmpColorMode);
    apply(settings.jpegQuality, options.jpegQuality);
    apply(settings.colorDepthChange, options.colorDepthChange);
    apply(settings.dither, options.dither);
    apply(settings.monoThreshold, options.monoThreshold);
    apply(settings.deleteExtracted, options.deleteExtracted);
    return settings;
}

} // namespace

int RunConvert(const ConvertOptions& options, std::ostream& out, std::ostream& err) {
    const fs::path destination = fs::path(options.destination).lexically_normal();
    std::error_code ec;
    fs::create_directories(destination, ec);
    if (!fs::is_directory(destination)) {
        err << "error: destination folder " << destination.string() << " cannot be created\n";
        return kUsageError;
    }
    std::vector<Task> tasks = CollectTasks(options, destination);
    for (const Task& task : tasks) {
        if (SameFolder(task.source.parent_path().empty() ? "." : task.source.parent_path(),
                       task.destinationFolder)) {
            err << "error: the destination folder " << task.destinationFolder.string()
                << " holds the source " << task.source.string()
                << "; choose another destination folder\n";
            return kUsageError;
        }
    }

    const Settings settings = EffectiveSettings(options);
    Totals totals;
    for (const Task& task : tasks) {
        const fs::path written = task.destinationFolder / task.source.filename();
        CheckedResult r{ConvertOne(task, settings), std::nullopt};
        if (options.verify && (r.file.result == "converted" || r.file.result == "omissions"))
            r.check = CheckConversionVisually(task.source, written);
        Count(totals, r);
        if (options.json) {
            json line = FileResultJson(task.source, written, r.file);
            if (r.check)
                line["visual_check"] = VisualCheckJson(*r.check);
            out << line.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
        } else {
            PrintText(task, r, out);
        }
        out.flush();
    }
    std::ostream& summary = options.json ? err : out;
    summary << "converted: " << totals.converted << ", with omissions: " << totals.omissions
            << ", failed: " << totals.failed << ", refused: " << totals.refused
            << ", skipped: " << totals.skipped;
    if (options.verify)
        summary << ", visual check warnings: " << totals.checkWarnings;
    summary << "\n";
    bool allConverted = totals.omissions == 0 && totals.failed == 0 && totals.refused == 0 &&
                        totals.skipped == 0 && totals.checkWarnings == 0;
    return allConverted ? 0 : 1;
}

} // namespace torvane::cli
