// SPDX-License-Identifier: MIT
// Reading and writing one value of the settings file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace torvane {

class IniDocument;

// Buffer sizes, terminating zero included, used when reading the settings file:
// at most 21 bytes of a number and 511 bytes of a folder or file name arrive.
inline constexpr size_t kIniNumberCapacity = 22;
inline constexpr size_t kIniTextCapacity = 512;

// Reads `key` of `section` from `file` into `value`, cut to `capacity` - 1
// bytes (a byte count: a UTF-8 character may be split). An absent file, section
// or key reads as empty. True only when the value read is not empty.
bool ReadIniValue(std::string_view section, std::string_view key, std::string& value,
                  const std::filesystem::path& file, size_t capacity);

// The same, from a document already in memory, so that reading many keys
// parses the file once.
bool ReadIniValue(const IniDocument& document, std::string_view section, std::string_view key,
                  std::string& value, size_t capacity);

// Writes one key into `file`, keeping its other contents and creating the file,
// its folder, the section and the key as needed. The file is replaced in one
// step. True on success; never throws.
bool WriteIniValue(std::string_view section, std::string_view key, std::string_view value,
                   const std::filesystem::path& file);

} // namespace torvane
