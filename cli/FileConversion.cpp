#include "cli/FileConversion.h"

#include "cli/Messages.h"
#include "conversion/ConversionSteps.h"
#include "files/RegularFile.h"
#include "formats/jws/Jws.h"
#include "formats/jww/Jww.h"
#include "images/ImageErrors.h"

#include <nlohmann/json.hpp>

#include <system_error>

namespace torvane::cli {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

FileResult Failed(std::string message) {
    FileResult r;
    r.result = "failed";
    r.code = kConversionFailed;
    r.message = std::move(message);
    return r;
}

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

} // namespace

FileResult ConvertFile(const fs::path& source, const fs::path& destinationFolder,
                       ConversionJob& job) {
    std::string openError;
    if (!OpenRegularFile(source, &openError).valid())
        return Failed(CannotOpenText(openError));
    const bool isFigure = IsJwsFile(source);
    if (!isFigure && !IsJwwFile(source)) {
        FileResult r;
        r.result = "skipped";
        r.message = NotADrawingText();
        return r;
    }
    std::error_code ec;
    fs::create_directories(destinationFolder, ec);
    if (ec)
        return Failed(CannotCreateFolderText(destinationFolder, ec.message()));
    try {
        const fs::path destination = destinationFolder / source.filename();
        ConversionOutcome outcome = isFigure ? ConvertJwsFile(source, destination, job)
                                             : ConvertJwwFile(source, destination, job);
        FileResult r;
        r.result = ResultWord(outcome);
        r.code = outcome.result;
        r.message = outcome.message;
        r.writtenVersion = outcome.writtenVersion;
        r.replacedCharacters = outcome.read.replacedCharacters;
        r.images = std::move(outcome.images);
        return r;
    } catch (const DataError& e) {
        return Failed(conversion::ImageDataErrorText(e));
    } catch (const std::exception& e) {
        return Failed(e.what());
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
    j["destination"] = destination.string();
    j["result"] = r.result;
    j["code"] = r.code ? json(*r.code) : json(nullptr);
    j["message"] = r.message;
    j["written_version"] =
        r.writtenVersion != 0 ? json(VersionText(r.writtenVersion)) : json(nullptr);
    j["replaced_characters"] = r.replacedCharacters;
    j["images"] = images;
    return j;
}

} // namespace torvane::cli
