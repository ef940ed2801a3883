// SPDX-License-Identifier: MIT
// An INI file held in memory: sections in square brackets, one key=value line
// per value, section and key names compared without regard to ASCII case,
// values kept as the bytes of the file (UTF-8 here).
#pragma once

#include "messages/Message.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace torvane {

class IniDocument {
public:
    // A settings file is a few hundred bytes; anything larger than this is not
    // one and is treated as unreadable rather than loaded into memory.
    static constexpr std::uintmax_t kMaxFileSize = 1 << 20;

    IniDocument();
    ~IniDocument();
    IniDocument(const IniDocument&) = delete;
    IniDocument& operator=(const IniDocument&) = delete;

    // Replaces the contents with those of `file`. False, leaving the document
    // empty, when the file is absent, unreadable, too large or not parsable
    // (a line that is neither a section, a key nor a comment); `failure` then
    // says why.
    bool load(const std::filesystem::path& file, messages::Message* failure = nullptr) noexcept;

    // The value of a key; empty when the section or key is absent.
    std::string value(std::string_view section, std::string_view key) const;

    // Sets a key, creating the section and key as needed. Keys and sections
    // keep the order in which they were first created or loaded.
    bool set(std::string_view section, std::string_view key, std::string_view value);

    // The whole document as text, "key=value" without spaces around "=".
    // False when it could not be produced.
    bool text(std::string& out) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace torvane
