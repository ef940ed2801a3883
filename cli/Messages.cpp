// SPDX-License-Identifier: MIT
#include "cli/Messages.h"

#include "settings/Settings.h"

#include <cstdio>
#include <cstdlib>

namespace torvane::cli {

namespace fs = std::filesystem;

std::string VersionText(int32_t version) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d.%02d", version / 100, std::abs(version % 100));
    return buffer;
}

std::string Say(messages::Language language, messages::MessageId id,
                std::vector<std::string> args) {
    return messages::Text({id, std::move(args)}, language);
}

messages::Message SettingsAdjustedMessage(const fs::path& file,
                                          const SettingsFileReport::Adjusted& value) {
    std::string used = std::to_string(value.used);
    if (value.key == "JVER")
        used += " (" + VersionText(TargetVersionFromIndex(value.used)) + ")";
    return {value.number ? messages::MessageId::SettingsAdjusted
                         : messages::MessageId::SettingsNotANumber,
            {file.string(), value.key, value.found, used}};
}

std::string NotADrawingOrFigureText() {
    return "not a Jw_cad drawing or figure";
}

std::string TrailingBytesText(uint64_t count) {
    return "bytes after the end not read: " + std::to_string(count);
}

} // namespace torvane::cli
