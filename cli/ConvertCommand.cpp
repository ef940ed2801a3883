// SPDX-License-Identifier: MIT
#include "cli/ConvertCommand.h"

#include "cli/Messages.h"
#include "cli/TerminalText.h"
#include "cli/VisualCheck.h"
#include "conversion/FileOrder.h"
#include "conversion/RunLedger.h"
#include "files/CreatedFolders.h"
#include "files/WritableFolder.h"
#include "images/ImageTools.h"
#include "report/FileResult.h"
#include "settings/SettingsFile.h"
#include "text/AsciiCase.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <numeric>
#include <ostream>
#include <set>
#include <system_error>

#include <sys/stat.h>

namespace torvane::cli {
namespace {

namespace fs = std::filesystem;
using messages::Language;
using messages::Message;
using messages::MessageId;
using nlohmann::json;
using report::FileResult;
using report::FileStatus;

constexpr int kUsageError = 2;

// What is reported in place of a conversion, and why.
struct NotConvertible {
    FileStatus status; // failed or skipped
    Message reason;
};

// One drawing to convert and the folder it goes to; or a folder that could
// not be read (failed), or an entry with a drawing's name that is no file
// (skipped), which is reported in its place.
struct Task {
    fs::path source;
    fs::path destinationFolder;
    std::optional<NotConvertible> instead;
    // What the source was when the run looked at it, where that look
    // already told: the run's ledger takes it without a look of its own.
    std::optional<FileIdentity> identity = std::nullopt;
};

bool IsDrawingName(const fs::path& path) {
    const std::string ext = text::LowerAscii(path.extension().string());
    return ext == ".jww" || ext == ".jws";
}

// What a walk through a source folder takes and where it must not go.
struct Walk {
    fs::path root;
    fs::path destination;
    std::optional<FileIdentity> destinationIdentity; // its subtree is never walked into
    bool recursive = false;
    std::vector<Task> found;
};

// What an entry is, links followed: its kind, and its identity when it is
// there.
struct LookedAt {
    fs::file_type type = fs::file_type::not_found;
    std::optional<FileIdentity> identity;
};

LookedAt LookAt(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {errno == ENOENT || errno == ENOTDIR ? fs::file_type::not_found
                                                    : fs::file_type::unknown,
                std::nullopt};
    fs::file_type type = fs::file_type::unknown;
    if (S_ISREG(st.st_mode))
        type = fs::file_type::regular;
    else if (S_ISDIR(st.st_mode))
        type = fs::file_type::directory;
    else if (S_ISFIFO(st.st_mode))
        type = fs::file_type::fifo;
    else if (S_ISBLK(st.st_mode))
        type = fs::file_type::block;
    else if (S_ISCHR(st.st_mode))
        type = fs::file_type::character;
    else if (S_ISSOCK(st.st_mode))
        type = fs::file_type::socket;
    return {type, FileIdentity{st.st_dev, st.st_ino}};
}

// Why an entry with a drawing's name is no drawing to convert, when it is a
// folder (`own` is its status, links not followed), a link to a folder or to
// nothing, a FIFO, a device or a socket (`target` is what it is, links
// followed). Nothing for a file, or a link to one; nothing also for what
// cannot be looked at, which fails on opening with the system's reason.
std::optional<Message> WhyNotAFile(const fs::path& path, fs::file_status own,
                                   const LookedAt& target) {
    if (fs::is_directory(own))
        return Message{MessageId::FolderNotWalked, {}};
    if (fs::is_symlink(own) && target.type == fs::file_type::not_found) {
        std::error_code linkError;
        return Message{MessageId::DanglingLink, {fs::read_symlink(path, linkError).string()}};
    }
    switch (target.type) {
    case fs::file_type::directory:
        return Message{MessageId::LinkToFolder, {}};
    case fs::file_type::fifo:
        return Message{MessageId::NamedPipe, {}};
    case fs::file_type::block:
    case fs::file_type::character:
        return Message{MessageId::DeviceFile, {}};
    case fs::file_type::socket:
        return Message{MessageId::SocketFile, {}};
    default:
        return std::nullopt;
    }
}

void WalkFolder(Walk& walk, const fs::path& folder) {
    const fs::path mirrored =
        (walk.destination / folder.lexically_relative(walk.root)).lexically_normal();
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    for (; !ec && entries != fs::directory_iterator(); entries.increment(ec)) {
        const fs::directory_entry& entry = *entries;
        std::error_code kindError;
        const fs::file_status own = entry.symlink_status(kindError);
        // Links to folders are not followed, as in any recursive walk.
        if (fs::is_directory(own)) {
            if (IdentityOf(entry.path()) == walk.destinationIdentity)
                continue;
            if (walk.recursive) {
                WalkFolder(walk, entry.path());
                continue;
            }
        }
        if (!IsDrawingName(entry.path()))
            continue;
        // A folder is taken for what it is without a look of its own.
        const LookedAt target = fs::is_directory(own) ? LookedAt{} : LookAt(entry.path());
        std::optional<NotConvertible> instead;
        if (std::optional<Message> notAFile = WhyNotAFile(entry.path(), own, target))
            instead = NotConvertible{FileStatus::Skipped, std::move(*notAFile)};
        walk.found.push_back({entry.path(), mirrored, std::move(instead), target.identity});
    }
    if (ec)
        walk.found.push_back(
            {folder, mirrored,
             NotConvertible{FileStatus::Failed,
                            {MessageId::CannotReadFolder, {messages::SystemError(ec)}}}});
}

// Files named directly are taken whatever their name; folders give their
// drawings, sorted, with sub-folders mirrored under the destination. The
// destination's own subtree is left out: its files are outputs, not sources.
std::vector<Task> CollectTasks(const ConvertOptions& options, const fs::path& destination) {
    std::vector<Task> tasks;
    for (const std::string& name : options.sources) {
        fs::path source(name);
        if (const LookedAt named = LookAt(source); named.type != fs::file_type::directory) {
            tasks.push_back({source, destination, std::nullopt, named.identity});
            continue;
        }
        Walk walk{source, destination, IdentityOf(destination), options.recursive, {}};
        WalkFolder(walk, source);
        std::sort(walk.found.begin(), walk.found.end(),
                  [](const Task& a, const Task& b) { return a.source < b.source; });
        tasks.insert(tasks.end(), walk.found.begin(), walk.found.end());
    }
    return tasks;
}

// The files of each status, counted in the order of FileStatus.
struct Totals {
    std::array<int, report::kFileStatusCount> files{};
    int checkWarnings = 0;

    int of(FileStatus status) const { return files[static_cast<size_t>(status)]; }
};

// A file's result and, with --verify, the visual check of what it wrote.
struct CheckedResult {
    FileResult file;
    std::optional<VisualCheck> check;
};

// The image library's calls, one at a time when files convert at once.
std::mutex gImageLibrary;

FileResult ConvertOne(const Task& task, const Settings& base, RunLedger& ledger,
                      CreatedFolders& folders, const AwaitTurn& awaitTurn) {
    if (task.instead)
        return report::NotConverted(task.instead->status, task.instead->reason, base);
    Settings settings = base;
    settings.destinationFolder = task.destinationFolder.string() + "/";
    JwwDocument doc;
    JwsDocument figure;
    ConversionJob job{settings,
                      doc,
                      nullptr,
                      nullptr,
                      figure,
                      [](const fs::path& path) {
                          std::lock_guard lock(gImageLibrary);
                          return LoadsAsBitmapOnDemand(path);
                      },
                      &ledger};
    job.awaitTurn = awaitTurn;
    // Re-encoding may change imageFormat (2, 3, 5 become 4), so it gets this run's
    // own settings record. Without the library it keeps every image; the library
    // is loaded only when the first image comes.
    OnDemandReencoder reencoder;
    if (settings.reencodeImages != 0) {
        job.reencodeImage = [&](const fs::path& path, ImageReport& report) {
            std::lock_guard lock(gImageLibrary);
            reencoder.reencode(path, settings, report);
        };
    }
    return report::ConvertFile(task.source, task.destinationFolder, job, folders);
}

// A file converted ahead of its turn from a source that changed before the
// turn came is converted again in its turn (FileOrder.h).
FileResult ConvertInTurn(const Task& task, const Settings& base, RunLedger& ledger,
                         CreatedFolders& folders, const AwaitTurn& awaitTurn) {
    if (task.instead)
        return ConvertOne(task, base, ledger, folders, nullptr);
    return torvane::ConvertInTurn(
        task.source, awaitTurn,
        [&](const AwaitTurn& turn) { return ConvertOne(task, base, ledger, folders, turn); },
        [](const FileResult& r) { return report::IsWritten(r.status); },
        [](const FileResult& r) { return r.reason.id == MessageId::SourceChanged; });
}

void Count(Totals& totals, const CheckedResult& checked) {
    ++totals.files[static_cast<size_t>(checked.file.status)];
    if (checked.check && checked.check->warns())
        ++totals.checkWarnings;
}

// Results go to `out`, failures, refusals and skipped files to `err`.
void PrintText(const Task& task, const CheckedResult& checked, Language language, std::ostream& out,
               std::ostream& err) {
    const FileResult& r = checked.file;
    const std::string version = r.dxf ? std::string("DXF") : r.writtenVersion.text();
    const std::string reason = Printable(report::ReasonText(r, language));
    std::string line;
    switch (r.status) {
    case FileStatus::Converted:
        line = Say(language, MessageId::Converted, {version});
        break;
    case FileStatus::Omissions:
        line = Say(language, MessageId::ConvertedWithOmissions, {version, reason});
        break;
    case FileStatus::Refused:
        line = Say(language, MessageId::Refused, {reason});
        break;
    case FileStatus::Skipped:
        line = Say(language, MessageId::Skipped, {reason});
        break;
    case FileStatus::Failed:
        line = Say(language, MessageId::Failed, {reason});
        break;
    }
    if (r.writtenVersion != FormatVersion{} && r.writtenVersion != r.requestedVersion)
        line += " " + Say(language, MessageId::FigureWrittenAs351);
    std::ostream& stream = report::IsWritten(r.status) ? out : err;
    stream << Printable(task.source.string()) << ": " << line << "\n";
    for (const ImageRecord& image : r.images)
        stream << "  " << Printable(messages::Text(ImageLineMessage(image), language)) << "\n";
    if (checked.check)
        PrintVisualCheck(*checked.check, language, stream);
}

// The settings file: --settings, else $TORVANE_SETTINGS, else the user's.
// `named` tells whether the user chose it.
fs::path SettingsPath(const ConvertOptions& options, bool& named) {
    named = true;
    if (!options.settingsPath.empty())
        return options.settingsPath;
    const char* fromEnvironment = std::getenv("TORVANE_SETTINGS");
    if (fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    named = false;
    return DefaultSettingsPath();
}

// The first image option given that only re-encoding uses.
const char* OptionNeedingReencoding(const ConvertOptions& options) {
    const std::pair<const std::optional<int32_t>&, const char*> imageOptions[] = {
        {options.imageFormat, "--image-format"},
        {options.bmpColorMode, "--bmp-colors"},
        {options.jpegQuality, "--jpeg-quality"},
        {options.colorDepthChange, "--reduce-colors"},
        {options.dither, "--dither"},
        {options.monoThreshold, "--mono-threshold"},
        {options.deleteExtracted, "--delete-extracted"}};
    for (const auto& [value, name] : imageOptions) {
        if (value)
            return name;
    }
    return nullptr;
}

// Whether a folder among the sources has drawings in its sub-folders, for a
// run without -r that found nothing.
bool SubFoldersHoldDrawings(const ConvertOptions& options) {
    for (const std::string& name : options.sources) {
        if (!fs::is_directory(name))
            continue;
        Walk walk{name, {}, std::nullopt, true, {}};
        WalkFolder(walk, name);
        if (std::any_of(walk.found.begin(), walk.found.end(),
                        [](const Task& task) { return !task.instead; }))
            return true;
    }
    return false;
}

json SummaryJson(const Totals& totals, bool verify) {
    json j{{"summary", true}};
    for (size_t i = 0; i < report::kFileStatusCount; ++i)
        j[std::string(report::StatusWord(static_cast<FileStatus>(i)))] = totals.files[i];
    if (verify)
        j["visual_check_warnings"] = totals.checkWarnings;
    return j;
}

// The settings file's values with the options' over them; nothing when the
// file exists but cannot be used.
std::optional<Settings> EffectiveSettings(const ConvertOptions& options, std::ostream& err) {
    bool named = false;
    const fs::path file = SettingsPath(options, named);
    Settings settings;
    WindowGeometry geometry;
    const SettingsFileReport report = ReadSettingsFile(file, settings, geometry);
    switch (report.state) {
    case SettingsFileReport::State::Unusable:
        err << Printable(Say(options.language, MessageId::SettingsUnusable,
                             {file.string(), report.reason}))
            << "\n";
        return std::nullopt;
    case SettingsFileReport::State::Missing:
        if (named)
            err << Printable(Say(options.language, MessageId::SettingsMissing, {file.string()}))
                << "\n";
        break;
    case SettingsFileReport::State::Loaded:
        break;
    }
    for (const SettingsFileReport::Adjusted& value : report.adjusted)
        err << Printable(messages::Text(SettingsAdjustedMessage(file, value), options.language))
            << "\n";
    auto apply = [](int32_t& field, const std::optional<int32_t>& value) {
        if (value)
            field = *value;
    };
    apply(settings.targetVersionIndex, options.targetVersionIndex);
    apply(settings.writeDxf, options.writeDxf);
    apply(settings.dxfPaperUnits, options.dxfPaperUnits);
    if (settings.writeDxf == 0 && options.dxfPaperUnits) {
        err << Say(options.language, MessageId::NeedsOption, {"--dxf-units", "--target dxf"})
            << "\n";
        return std::nullopt;
    }
    if (settings.writeDxf != 0 && options.verify) {
        err << Say(options.language, MessageId::OptionsConflict, {"--verify", "--target dxf"})
            << "\n";
        return std::nullopt;
    }
    apply(settings.reencodeImages, options.reencodeImages);
    apply(settings.imageFormat, options.imageFormat);
    apply(settings.bmpColorMode, options.bmpColorMode);
    apply(settings.jpegQuality, options.jpegQuality);
    apply(settings.colorDepthChange, options.colorDepthChange);
    apply(settings.dither, options.dither);
    apply(settings.monoThreshold, options.monoThreshold);
    apply(settings.deleteExtracted, options.deleteExtracted);
    if (settings.reencodeImages == 0) {
        if (const char* option = OptionNeedingReencoding(options)) {
            err << Say(options.language, MessageId::NeedsOption, {option, "--reencode-images"})
                << "\n";
            return std::nullopt;
        }
    }
    return settings;
}

// Makes the destination folder when missing and tries a file in it, so that
// a destination that cannot take the outputs is one error before the first
// file; the error, or nothing when the folder is usable.
std::optional<Message> UnusableDestination(const fs::path& destination, CreatedFolders& folders) {
    if (Result<void> created = folders.create(destination); !created)
        return Message{MessageId::DestinationCannotBeCreated,
                       {destination.string(), created.error()}};
    if (Result<void> writable = FilesCanBeCreatedIn(destination); !writable)
        return Message{MessageId::DestinationNotWritable, {destination.string(), writable.error()}};
    return std::nullopt;
}

// The files to convert at once: --jobs, else $TORVANE_JOBS, else 0 (one per
// processor); nothing, with the error written, when TORVANE_JOBS is no
// number of workers.
std::optional<unsigned> JobsRequested(const ConvertOptions& options, std::ostream& err) {
    if (options.jobs)
        return *options.jobs;
    const char* variable = std::getenv("TORVANE_JOBS");
    if (!variable || !*variable)
        return 0u;
    if (const std::optional<unsigned> jobs = WorkersNamed(variable))
        return jobs;
    err << Printable(Say(options.language, MessageId::JobsVariableUnusable,
                         {"TORVANE_JOBS", std::string(variable), std::to_string(kMaxWorkers)}))
        << "\n";
    return std::nullopt;
}

} // namespace

int RunConvert(const ConvertOptions& options, std::ostream& out, std::ostream& err) {
    const std::optional<unsigned> jobs = JobsRequested(options, err);
    if (!jobs)
        return kUsageError;
    const std::optional<Settings> settings = EffectiveSettings(options, err);
    if (!settings)
        return kUsageError;
    // The folders the run makes and leaves empty, its destination among
    // them, are removed when it ends.
    CreatedFolders folders;
    const fs::path destination = fs::path(options.destination).lexically_normal();
    if (std::optional<Message> unusable = UnusableDestination(destination, folders)) {
        err << Printable(messages::Text(*unusable, options.language)) << "\n";
        return kUsageError;
    }
    std::vector<Task> tasks = CollectTasks(options, destination);
    if (tasks.empty()) {
        err << Say(options.language, MessageId::NothingFound) << "\n";
        if (!options.recursive && SubFoldersHoldDrawings(options))
            err << Say(options.language, MessageId::NothingFoundHint) << "\n";
        if (options.json)
            out << SummaryJson(Totals{}, options.verify).dump() << "\n";
        return 1;
    }
    RunLedger ledger;
    // Each pair of a source folder and its destination folder is looked at once.
    std::set<std::pair<fs::path, fs::path>> foldersChecked;
    for (const Task& task : tasks) {
        if (task.instead)
            continue;
        const fs::path folder = task.source.parent_path().empty() ? "." : task.source.parent_path();
        if (foldersChecked.emplace(folder, task.destinationFolder).second &&
            SameFile(folder, task.destinationFolder)) {
            err << Say(options.language, MessageId::DestinationHoldsSource,
                       {Printable(task.destinationFolder.string()),
                        Printable(task.source.string())})
                << "\n";
            return kUsageError;
        }
        // Every source is known before the first file is written, so that
        // no output of the run can replace a later source.
        if (task.identity)
            ledger.addSource(task.source, *task.identity);
        else
            ledger.addSource(task.source);
    }

    Totals totals;
    std::vector<std::optional<FileResult>> converted(tasks.size());
    FileOrderRun run;
    run.files = tasks.size();
    run.workers = WorkersFor(*jobs, tasks.size());
    run.underWay = UnderWayFor(run.workers, tasks.size());
    run.convert = [&](unsigned, size_t index, const AwaitTurn& awaitTurn) {
        converted[index] = ConvertInTurn(tasks[index], *settings, ledger, folders, awaitTurn);
    };
    // The lines are printed in the order of the files, each when its file
    // and every one before it are done.
    run.inOrder = [&](size_t index) {
        const Task& task = tasks[index];
        const fs::path written =
            report::DestinationOf(task.source, task.destinationFolder, *settings);
        CheckedResult r{std::move(*converted[index]), std::nullopt};
        converted[index].reset();
        if (options.verify && report::IsWritten(r.file.status))
            r.check = CheckConversionVisually(task.source, written);
        Count(totals, r);
        if (options.json) {
            json line = report::FileResultJson(task.source, written, r.file);
            if (r.check)
                line["visual_check"] = VisualCheckJson(*r.check);
            out << line.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
        } else {
            PrintText(task, r, options.language, out, err);
        }
        out.flush();
        err.flush();
    };
    RunInFileOrder(run);
    if (options.json) {
        out << SummaryJson(totals, options.verify).dump() << "\n";
    } else {
        out << Say(options.language, MessageId::Summary,
                   {std::to_string(totals.of(FileStatus::Converted)),
                    std::to_string(totals.of(FileStatus::Omissions)),
                    std::to_string(totals.of(FileStatus::Failed)),
                    std::to_string(totals.of(FileStatus::Refused)),
                    std::to_string(totals.of(FileStatus::Skipped))});
        if (options.verify)
            out << ", "
                << Say(options.language, MessageId::VisualWarnings,
                       {std::to_string(totals.checkWarnings)});
        out << "\n";
    }
    const int files = std::accumulate(totals.files.begin(), totals.files.end(), 0);
    const bool allConverted =
        totals.of(FileStatus::Converted) == files && totals.checkWarnings == 0;
    return allConverted ? 0 : 1;
}

} // namespace torvane::cli
