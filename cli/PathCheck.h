// SPDX-License-Identifier: MIT
// The option parser's check of the paths a command is given, and its error
// texts made safe for the terminal.
#pragma once

#include "messages/Message.h"

#include <CLI/CLI.hpp>

#include <string>

namespace torvane::cli {

enum class PathKind { File, FileOrFolder };

// Accepts a path that names an existing `kind` (links followed); refuses
// others with the system's reason ("cannot use NAME: No such file or
// directory", "File name too long", "Is a directory"), in `language`.
CLI::Validator ExistingPathCheck(messages::Language language, PathKind kind);

// The option parser's text for a failed parse, with control characters in
// the names it repeats escaped as in every other line of the program.
std::string EscapedFailureMessage(const CLI::App* app, const CLI::Error& error);

} // namespace torvane::cli
