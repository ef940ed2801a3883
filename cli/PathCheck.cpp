// SPDX-License-Identifier: MIT
#include "cli/PathCheck.h"

#include "cli/Messages.h"
#include "cli/TerminalText.h"

#include <cerrno>
#include <sys/stat.h>

namespace torvane::cli {

CLI::Validator ExistingPathCheck(messages::Language language, PathKind kind) {
    auto check = [language, kind](std::string& path) -> std::string {
        struct stat st {};
        int error = ::stat(path.c_str(), &st) == 0 ? 0 : errno;
        if (error == 0 && kind == PathKind::File && S_ISDIR(st.st_mode))
            error = EISDIR;
        if (error == 0)
            return {};
        return Say(language, messages::MessageId::PathUnusable,
                   {path, messages::SystemError(error)});
    };
    // No description: the help names what is expected in plain words.
    return CLI::Validator(check, "");
}

std::string EscapedFailureMessage(const CLI::App* app, const CLI::Error& error) {
    const std::string text = CLI::FailureMessage::simple(app, error);
    const std::string what = error.what();
    // The parser's text is what() and its own hint after it.
    const std::string hint = text.starts_with(what) ? text.substr(what.size()) : "\n";
    return Printable(what) + hint;
}

} // namespace torvane::cli
