// SPDX-License-Identifier: MIT
// The option parser's checks of the values a command is given, and its error
// texts, in the language of the run and made safe for the terminal.
#pragma once

#include "messages/Message.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace torvane::cli {

enum class PathKind { File, FileOrFolder };

// Accepts a path that names an existing `kind` (links followed); refuses
// others with the system's reason ("cannot use NAME: No such file or
// directory", "File name too long", "Is a directory"), in `language`.
CLI::Validator ExistingPathCheck(messages::Language language, PathKind kind);

// Accepts one of `words`, which a refusal names in their order ("gif not in
// {bmp,jpeg,same}").
CLI::Validator ChoiceCheck(messages::Language language, std::vector<std::string> words);

// Accepts a whole number from `lowest` to `highest` ("Value 300 not in range 0 to 255").
CLI::Validator RangeCheck(messages::Language language, int lowest, int highest);

// The option parser's text for a failed parse, in `language`, with control
// characters in the names it repeats escaped as in every other line of the
// program. In English it is the parser's own.
std::string FailureMessage(messages::Language language, const CLI::App* app,
                           const CLI::Error& error);

} // namespace torvane::cli
