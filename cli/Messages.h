// SPDX-License-Identifier: MIT
// The texts that torvane-cli prints itself, in the language of the run: its
// messages come from the catalogue (messages/), with their parameters.
#pragma once

#include "images/ImageReport.h"
#include "messages/Message.h"
#include "settings/SettingsFile.h"

#include <filesystem>
#include <string>
#include <vector>

namespace torvane::cli {

// The text of a catalogue message with its parameters.
std::string Say(messages::Language language, messages::MessageId id,
                std::vector<messages::Argument> args = {});

messages::Message SettingsAdjustedMessage(const std::filesystem::path& file,
                                          const SettingsFileReport::Adjusted& value);

// What a conversion did to one embedded image: what was done to which file,
// and why where that is not plain from what was done.
messages::Message ImageLineMessage(const ImageRecord& image);

} // namespace torvane::cli
