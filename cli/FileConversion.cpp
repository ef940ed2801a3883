#include "cli/FileConversion.h"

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
    const bool isFigure = IsJwsFile(source);
    if (!isFigure && !IsJwwFile(source)) {
        FileResult r;
        r.result = "skipped";
        r.message = fs::exists(source) ? "neither a JWW drawing nor a JWS figure" : "no such file";
        return r;
    }
    std::error_code ec;
    fs::create_directories(destinationFolder, ec);
    if (ec)
        return Failed("cannot create " + destinationFolder.string() + ": " + ec.message());
    try {
        const fs::path destination = destinationFolder / source.filename();
        ConversionOutcome outcome = isFigure ? ConvertJwsFile(source, destination, job)
                                             : ConvertJwwFile(source, destination, job);
        FileResult r;
        r.result = ResultWord(outcome);
        r.code = outcome.result;
        r.message = outcome.message;
        r.replacedCharacters = outcome.read.replacedCharacters;
        r.images = std::move(outcome.images);
        return r;
    } catch (const DataError& e) {
        return Failed(std::string(e.what()) + " (" + e.detail + ")");
    } catch (const std::exception& e) {
        return Failed(e.what());
    }
}

json FileResultJson(const fs::path& source, const fs::path& destination, const FileResult& r) {
    json images = json::array();
    for (const ImageRecord& image : r.images)
        images.push_back({{"name", image.name}, {"action", image.action}, {"file", image.file}});
    json j;
    j["source"] = source.string();
    j["destination"] = destination.string();
    j["result"] = r.result;
    j["code"] = r.code ? json(*r.code) : json(nullptr);
    j["message"] = r.message;
    j["replaced_characters"] = r.replacedCharacters;
    j["images"] = images;
    return j;
}

} // namespace torvane::cli
