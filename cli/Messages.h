// SPDX-License-Identifier: MIT
// The texts that torvane-cli prints itself: its messages in the language of
// the run come from the catalogue (messages/); the labels of `info` are English.
#pragma once

#include "messages/Message.h"
#include "settings/SettingsFile.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace torvane::cli {

// The text of a catalogue message with its parameters.
std::string Say(messages::Language language, messages::MessageId id,
                std::vector<messages::Argument> args = {});

messages::Message SettingsAdjustedMessage(const std::filesystem::path& file,
                                          const SettingsFileReport::Adjusted& value);

std::string NotADrawingOrFigureText();
std::string TrailingBytesText(uint64_t count);

} // namespace torvane::cli
