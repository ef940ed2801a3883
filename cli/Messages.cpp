// SPDX-License-Identifier: MIT
#include "cli/Messages.h"

#include "document/FormatVersion.h"

namespace torvane::cli {

namespace fs = std::filesystem;

std::string Say(messages::Language language, messages::MessageId id,
                std::vector<messages::Argument> args) {
    return messages::Text({id, std::move(args)}, language);
}

messages::Message SettingsAdjustedMessage(const fs::path& file,
                                          const SettingsFileReport::Adjusted& value) {
    std::string used = std::to_string(value.used);
    if (value.key == "JVER")
        used += " (" + TargetFromIndex(value.used).text() + ")";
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
