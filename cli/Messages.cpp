#include "cli/Messages.h"

#include "settings/Settings.h"

#include <cstdio>
#include <cstdlib>

namespace torvane::cli {

namespace fs = std::filesystem;

const char* const kInterruptedText =
    "torvane-cli: interrupted; the unfinished files were removed\n";

std::string VersionText(int32_t version) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d.%02d", version / 100, std::abs(version % 100));
    return buffer;
}

std::string DestinationCannotBeCreatedText(const fs::path& destination) {
    return "error: destination folder " + destination.string() + " cannot be created";
}

std::string DestinationHoldsSourceText(const fs::path& folder, const fs::path& source) {
    return "error: the destination folder " + folder.string() + " holds the source " +
           source.string() + "; choose another destination folder";
}

std::string SettingsUnusableText(const fs::path& file, const std::string& reason) {
    return "error: settings file " + file.string() + " cannot be used: " + reason;
}

std::string SettingsMissingText(const fs::path& file) {
    return "notice: settings file " + file.string() + " does not exist; the defaults are used";
}

std::string SettingsAdjustedText(const fs::path& file, const SettingsFileReport::Adjusted& value) {
    std::string used = std::to_string(value.used);
    if (value.key == "JVER")
        used += " (" + VersionText(TargetVersionFromIndex(value.used)) + ")";
    return "warning: settings file " + file.string() + ": " + value.key + "=" + value.found +
           " is out of range; " + used + " is used";
}

std::string CannotCreateFolderText(const fs::path& folder, const std::string& reason) {
    return "cannot create " + folder.string() + ": " + reason;
}

std::string CannotReadFolderText(const std::string& reason) {
    return "cannot read the folder: " + reason;
}

std::string CannotOpenText(const std::string& reason) {
    return "cannot open: " + reason;
}

std::string NotADrawingText() {
    return "neither a JWW drawing nor a JWS figure";
}

std::string ConvertedText(int32_t writtenVersion) {
    return "converted to " + VersionText(writtenVersion);
}

std::string SummaryText(int converted, int omissions, int failed, int refused, int skipped) {
    return "converted: " + std::to_string(converted) +
           ", with omissions: " + std::to_string(omissions) +
           ", failed: " + std::to_string(failed) + ", refused: " + std::to_string(refused) +
           ", skipped: " + std::to_string(skipped);
}

std::string NotADrawingOrFigureText() {
    return "not a Jw_cad drawing or figure";
}

std::string TrailingBytesText(uint64_t count) {
    return std::to_string(count) + " bytes after the end were not read";
}

} // namespace torvane::cli
