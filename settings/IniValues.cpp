// SPDX-License-Identifier: MIT
#include "settings/IniValues.h"

#include "files/AtomicFile.h"
#include "settings/IniDocument.h"

#include <system_error>

namespace torvane {

bool ReadIniValue(const IniDocument& document, std::string_view section, std::string_view key,
                  std::string& value, size_t capacity) {
    value = document.value(section, key);
    size_t limit = capacity > 0 ? capacity - 1 : 0;
    if (value.size() > limit) {
        value.resize(limit);
    }
    return !value.empty();
}

bool ReadIniValue(std::string_view section, std::string_view key, std::string& value,
                  const std::filesystem::path& file, size_t capacity) {
    IniDocument document;
    document.load(file); // an unreadable file reads as empty
    return ReadIniValue(document, section, key, value, capacity);
}

bool WriteIniValue(std::string_view section, std::string_view key, std::string_view value,
                   const std::filesystem::path& file) {
    try {
        IniDocument document;
        std::error_code ec;
        // An existing file that cannot be read must not be replaced by one
        // holding this key alone.
        if (!document.load(file) && std::filesystem::exists(file, ec)) {
            return false;
        }
        std::string text;
        return document.set(section, key, value) && document.text(text) &&
               WriteFileAtomically(file, text);
    } catch (...) {
        return false;
    }
}

} // namespace torvane
