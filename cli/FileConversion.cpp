// SPDX-License-Identifier: MIT
#include "cli/FileConversion.h"

#include "cli/Messages.h"
#include "conversion/ConversionSteps.h"
#include "conversion/DxfConversion.h"
#include "files/RegularFile.h"
#include "formats/jws/Jws.h"
#include "formats/jww/Jww.h"
#include "images/ImageErrors.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <system_error>

namespace torvane::cli {
namespace {

namespace fs = std::filesystem;
using messages::Language;
using messages::Message;
using messages::MessageId;
using nlohmann::json;

// Every fault found before or during conversion goes through here, so all of them carry the failed
// code; a skipped file is built separately and keeps `code` unset, which the JSON shows as null.
FileResult Failed(Message reason) {
    FileResult r;
    r.result = "failed";
    r.code = kConversionFailed;
    r.reason = std::move(reason);
    return r;
}

// Any code other than the two success codes ends at the final line, where the outcome's `refused`
// flag decides between "refused" and "failed".
std::string ResultWord(const ConversionOutcome& outcome) {
    switch (outcome.result) {
    case kConverted:
        return "converted";
    case kConvertedWithOmissions:
        return "omissions";
    case kConversionFailed:
        break;
    }
    return outcome.refused ? "refused" : "failed";
}

// The bytes of a name that is not valid UTF-8, in hex, so that a script can
// find the file; null for a name that is.
json SourceBytes(const std::string& name) {
    // Dumping the name with nlohmann's default strict error handler throws `type_error` on invalid
    // UTF-8, so a successful dump means the name needs no hex form.
    try {
        (void)json(name).dump();
        return nullptr;
    } catch (const json::type_error&) {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string hex;
        // Each byte becomes two lowercase hex digits, high nibble first; the byte 0x9F, for
        // example, gives "9f".
        for (unsigned char c : name) {
            hex += kDigits[c >> 4];
            hex += kDigits[c & 15];
        }
        return hex;
    }
}

// A version of 0 means none is known and becomes null; any other value becomes its text.
json VersionOrNull(int32_t version) {
    return version != 0 ? json(VersionText(version)) : json(nullptr);
}

// A linear search keeps each name at the place it first appeared.
void AddOnce(std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

// The image files that the image steps removed, each named once.
std::vector<std::string> RemovedImageFiles(const ImageReport& report) {
    std::vector<std::string> removed;
    for (const ImageRecord& image : report) {
        // Only records whose action is "removed" count, and a file named by several such images is
        // listed once.
        if (image.action == "removed")
            AddOnce(removed, image.file);
    }
    return removed;
}

} // namespace

// Gives an empty text for "converted". For "omissions" it joins every omission with "; ", so
// omissions A and B give "A; B", and an empty list gives "". Every other result shows its single
// reason.
std::string ReasonText(const FileResult& r, Language language) {
    if (r.result == "converted")
        return {};
    if (r.result != "omissions")
        return messages::Text(r.reason, language);
    std::string text;
    for (const Message& omission : r.omissions)
        text += (text.empty() ? "" : "; ") + messages::Text(omission, language);
    return text;
}

fs::path DestinationOf(const fs::path& source, const fs::path& destinationFolder,
                       const Settings& settings) {
    // Any nonzero `writeDxf` hands the name to `DxfDestination`; otherwise the output keeps the
    // source's file name inside the folder.
    if (settings.writeDxf != 0)
        return DxfDestination(source, destinationFolder);
    return destinationFolder / source.filename();
}

FileResult ConvertFile(const fs::path& source, const fs::path& destinationFolder,
                       ConversionJob& job) {
    std::string openError;
    // The open is tried first, so an unreadable path fails with the system's reason before its
    // format is looked at.
    if (!OpenRegularFile(source, &openError).valid())
        return Failed({MessageId::CannotOpen, {openError}});
    const bool isFigure = IsJwsFile(source);
    // A file that is neither a figure nor a drawing is skipped rather than failed, and no folder
    // is created for it.
    if (!isFigure && !IsJwwFile(source)) {
        FileResult r;
        r.result = "skipped";
        r.reason = {MessageId::NotADrawing, {}};
        return r;
    }
    std::error_code ec;
    // `create_directories` reports no error for a folder that already exists; only a real failure
    // sets `ec`.
    fs::create_directories(destinationFolder, ec);
    if (ec)
        return Failed({MessageId::CannotCreateFolder, {destinationFolder.string(), ec.message()}});
    // `DataError` is caught before `std::exception`, so image data faults get their own message.
    // Any other standard exception becomes ConversionStopped with its `what()` text.
    try {
        const fs::path destination = DestinationOf(source, destinationFolder, job.settings);
        const bool dxf = job.settings.writeDxf != 0;
        // DXF output takes precedence over the figure or drawing choice; `isFigure` is still
        // passed so the DXF step knows what it reads.
        ConversionOutcome outcome = dxf        ? ConvertToDxf(source, destination, isFigure, job)
                                    : isFigure ? ConvertJwsFile(source, destination, job)
                                               : ConvertJwwFile(source, destination, job);
        FileResult r;
        r.result = ResultWord(outcome);
        r.code = outcome.result;
        r.reason = std::move(outcome.reason);
        r.omissions = std::move(outcome.omissions);
        // The requested version comes from the settings whatever the outcome; the written version
        // comes from the outcome and is 0 when nothing was written.
        r.requestedVersion = TargetVersionFromIndex(job.settings.targetVersionIndex);
        r.writtenVersion = outcome.writtenVersion;
        r.dxf = dxf;
        r.backup = std::move(outcome.backup);
        r.replacedCharacters = outcome.read.replacedCharacters;
        r.images = std::move(outcome.images);
        r.imagesWritten = std::move(outcome.imagesWritten);
        return r;
    } catch (const DataError& e) {
        return Failed(conversion::ImageDataErrorMessage(e));
    } catch (const std::exception& e) {
        return Failed({MessageId::ConversionStopped, {e.what()}});
    }
}

json FileResultJson(const fs::path& source, const fs::path& destination, const FileResult& r) {
    json images = json::array();
    for (const ImageRecord& image : r.images)
        images.push_back({{"name", image.name},
                          {"action", image.action},
                          {"file", image.file},
                          {"reason", image.reason}});
    json j;
    j["source"] = source.string();
    j["source_bytes"] = SourceBytes(source.string());
    j["destination"] = destination.string();
    j["status"] = r.result;
    j["result"] = r.result;
    // A skipped file has no code, so this gives null.
    j["code"] = r.code ? json(*r.code) : json(nullptr);
    // The message is always English, whatever the run's language, so scripts see the same text.
    j["message"] = ReasonText(r, Language::English);
    // A DXF file has no Jw_cad version: "dxf" names the format instead.
    const bool written = r.result == "converted" || r.result == "omissions";
    j["requested_version"] = r.dxf ? json("dxf") : VersionOrNull(r.requestedVersion);
    j["written_version"] =
        r.dxf ? (written ? json("dxf") : json(nullptr)) : VersionOrNull(r.writtenVersion);
    // An empty backup path means no backup was made and becomes null.
    j["backup"] = r.backup.empty() ? json(nullptr) : json(r.backup.string());
    j["replaced_characters"] = r.replacedCharacters;
    j["images"] = images;
    j["images_written"] = r.imagesWritten;
    // No image replaces a file any more; the field stays for older scripts.
    j["images_replaced"] = json::array();
    j["images_removed"] = RemovedImageFiles(r.images);
    return j;
}

} // namespace torvane::cli
