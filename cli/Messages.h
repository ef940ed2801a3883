// The texts that torvane-cli prints itself, one function each; the texts of
// a conversion's outcome come from the conversion.
#pragma once

#include "settings/SettingsFile.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace torvane::cli {

// "4.20" for 420.
std::string VersionText(int32_t version);

// Written by the interrupt handler; lives for the whole process.
extern const char* const kInterruptedText;

std::string DestinationCannotBeCreatedText(const std::filesystem::path& destination);
std::string DestinationHoldsSourceText(const std::filesystem::path& folder,
                                       const std::filesystem::path& source);
std::string SettingsUnusableText(const std::filesystem::path& file, const std::string& reason);
std::string SettingsMissingText(const std::filesystem::path& file);
std::string SettingsAdjustedText(const std::filesystem::path& file,
                                 const SettingsFileReport::Adjusted& value);

std::string CannotCreateFolderText(const std::filesystem::path& folder, const std::string& reason);
std::string CannotReadFolderText(const std::string& reason);
std::string CannotOpenText(const std::string& reason);
std::string NotADrawingText();
std::string ConvertedText(int32_t writtenVersion);
std::string SummaryText(int converted, int omissions, int failed, int refused, int skipped);

std::string NotADrawingOrFigureText();
std::string TrailingBytesText(uint64_t count);

} // namespace torvane::cli
