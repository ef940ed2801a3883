// SPDX-License-Identifier: MIT
#include "report/FileResult.h"

#include "conversion/ConversionSteps.h"
#include "conversion/DxfConversion.h"
#include "files/RegularFile.h"
#include "formats/jws/Jws.h"
#include "formats/jww/Jww.h"
#include "images/ImageErrors.h"
#include "report/TargetWords.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <sys/stat.h>

namespace torvane::report {
namespace {

namespace fs = std::filesystem;
using messages::Language;
using messages::Message;
using messages::MessageId;
using nlohmann::json;

// Enough of a file's start for the signatures of drawings and figures.
constexpr size_t kSignatureBytes = 8;

// The words of the statuses, in the order of FileStatus.
constexpr std::array<std::string_view, kFileStatusCount> kStatusWords = {
    "converted", "omissions", "failed", "refused", "skipped"};

FileStatus StatusOf(const ConversionOutcome& outcome) {
    switch (outcome.result()) {
    case kConverted:
        return FileStatus::Converted;
    case kConvertedWithOmissions:
        return FileStatus::Omissions;
    case kConversionFailed:
        break;
    }
    return outcome.refused() ? FileStatus::Refused : FileStatus::Failed;
}

// The bytes of a name that is not valid UTF-8, in hex, so that a script can
// find the file; null for a name that is.
json SourceBytes(const std::string& name) {
    try {
        (void)json(name).dump();
        return nullptr;
    } catch (const json::type_error&) {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string hex;
        for (unsigned char c : name) {
            hex += kDigits[c >> 4];
            hex += kDigits[c & 15];
        }
        return hex;
    }
}

// The system's reason when `path` cannot be looked up for another reason than
// that nothing is there: a name too long, a file in place of a folder.
std::optional<Message> UnusablePath(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 || errno == ENOENT)
        return std::nullopt;
    return messages::SystemError(errno);
}

json VersionOrNull(FormatVersion version) {
    return version != FormatVersion{} ? json(version.text()) : json(nullptr);
}

void AddOnce(std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

// The image files that the image steps removed, each named once.
std::vector<std::string> RemovedImageFiles(const ImageReport& report) {
    std::vector<std::string> removed;
    for (const ImageRecord& image : report) {
        if (image.action == ImageAction::Removed)
            AddOnce(removed, image.file);
    }
    return removed;
}

} // namespace

std::string_view StatusWord(FileStatus status) {
    return kStatusWords.at(static_cast<size_t>(status));
}

bool IsWritten(FileStatus status) {
    return status == FileStatus::Converted || status == FileStatus::Omissions;
}

std::string ReasonText(const FileResult& r, Language language) {
    if (r.status == FileStatus::Converted)
        return {};
    if (r.status != FileStatus::Omissions)
        return messages::Text(r.reason, language);
    std::string text;
    for (const Message& omission : r.omissions)
        text += (text.empty() ? "" : "; ") + messages::Text(omission, language);
    return text;
}

FileResult NotConverted(FileStatus status, Message reason, const Settings& settings) {
    FileResult r;
    r.status = status;
    if (r.status != FileStatus::Skipped)
        r.code = kConversionFailed;
    r.reason = std::move(reason);
    r.requestedVersion = TargetFromIndex(settings.targetVersionIndex);
    r.dxf = settings.writeDxf != 0;
    return r;
}

fs::path DestinationOf(const fs::path& source, const fs::path& destinationFolder,
                       const Settings& settings) {
    if (settings.writeDxf != 0)
        return DxfDestination(source, destinationFolder);
    return destinationFolder / source.filename();
}

FileResult ConvertFile(const fs::path& source, const fs::path& destinationFolder,
                       ConversionJob& job, CreatedFolders& folders) {
    auto failed = [&job](Message reason) {
        return NotConverted(FileStatus::Failed, std::move(reason), job.settings);
    };
    // One open tells a drawing from a figure from anything else, and every
    // read of the conversion goes through it.
    const Result<OpenedFile> openedFile = OpenRegularFile(source);
    if (!openedFile)
        return failed({MessageId::CannotOpen, {openedFile.error()}});
    const OpenedFile& file = *openedFile;
    const std::string start = ReadFileStart(file.descriptor, kSignatureBytes);
    const bool isFigure = HasJwsSignature(start);
    if (!isFigure && !HasJwwSignature(start))
        return NotConverted(FileStatus::Skipped, {MessageId::NotADrawing, {}}, job.settings);
    if (Result<void> created = folders.create(destinationFolder); !created)
        return failed(
            {MessageId::CannotCreateFolder, {destinationFolder.string(), created.error()}});
    const fs::path destination = DestinationOf(source, destinationFolder, job.settings);
    // A name the system refuses (longer than a path may be) would otherwise
    // fail only at the end, when the previous file is kept as the backup.
    if (std::optional<Message> unusable = UnusablePath(destination))
        return failed({MessageId::WriteFailed, {destination.string(), *unusable}});
    const OpenedSourceScope opened(job, file);
    try {
        const bool dxf = job.settings.writeDxf != 0;
        ConversionOutcome outcome = dxf        ? ConvertToDxf(source, destination, isFigure, job)
                                    : isFigure ? ConvertJwsFile(source, destination, job)
                                               : ConvertJwwFile(source, destination, job);
        FileResult r;
        r.status = StatusOf(outcome);
        r.code = outcome.result();
        r.reason = std::move(outcome.reason);
        r.omissions = std::move(outcome.omissions);
        r.requestedVersion = job.target();
        r.writtenVersion = outcome.writtenVersion;
        r.dxf = dxf;
        r.backup = std::move(outcome.backup);
        r.replacedCharacters = outcome.read.replacedCharacters;
        r.images = std::move(outcome.images);
        r.imagesWritten = std::move(outcome.imagesWritten);
        return r;
    } catch (const DataError& e) {
        return failed(conversion::ImageDataErrorMessage(e));
    } catch (const FileCreationError& e) {
        return failed({MessageId::ConversionStopped,
                       {Message{MessageId::CannotCreateFile, {e.file.string(), e.reason}}}});
    } catch (const std::exception& e) {
        return failed({MessageId::ConversionStopped, {e.what()}});
    }
}

json FileResultJson(const fs::path& source, const fs::path& destination, const FileResult& r) {
    json images = json::array();
    for (const ImageRecord& image : r.images)
        images.push_back({{"name", image.name},
                          {"action", ActionWord(image.action)},
                          {"file", image.file},
                          {"reason", image.reason ? messages::Text(*image.reason, Language::English)
                                                  : std::string()}});
    json j;
    j["source"] = source.string();
    j["source_bytes"] = SourceBytes(source.string());
    j["destination"] = destination.string();
    j["status"] = StatusWord(r.status);
    j["result"] = StatusWord(r.status);
    j["code"] = r.code ? json(*r.code) : json(nullptr);
    j["message"] = ReasonText(r, Language::English);
    // A DXF file has no Jw_cad version: "dxf" names the format instead.
    const bool written = IsWritten(r.status);
    j["requested_version"] = r.dxf ? json(kDxfWord) : VersionOrNull(r.requestedVersion);
    j["written_version"] =
        r.dxf ? (written ? json(kDxfWord) : json(nullptr)) : VersionOrNull(r.writtenVersion);
    j["backup"] = r.backup.empty() ? json(nullptr) : json(r.backup.string());
    j["replaced_characters"] = r.replacedCharacters;
    j["images"] = images;
    j["images_written"] = r.imagesWritten;
    // No image replaces a file any more; the field stays for older scripts.
    j["images_replaced"] = json::array();
    j["images_removed"] = RemovedImageFiles(r.images);
    return j;
}

} // namespace torvane::report
