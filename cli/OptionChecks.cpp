// SPDX-License-Identifier: MIT
#include "cli/OptionChecks.h"

#include "cli/Messages.h"
#include "cli/TerminalText.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace torvane::cli {
namespace {

using messages::Language;
using messages::Message;
using messages::MessageId;

// The parser's text of `error` in Japanese: the parts it names (options,
// values) kept, its own words replaced.
std::string JapaneseFailure(const CLI::Error& error) {
    // Recognises three parser errors by their type and picks apart the parser's English wording.
    // When a pattern does not match, the whole parser text goes into the general OptionError
    // message.
    const std::string what = error.what();
    if (dynamic_cast<const CLI::RequiredError*>(&error)) {
        constexpr std::string_view kRequired = " is required";
        // For example, "--dest is required" passes "--dest" as the option's name.
        if (what.ends_with(kRequired))
            return Say(Language::Japanese, MessageId::OptionRequired,
                       {what.substr(0, what.size() - kRequired.size())});
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        // Everything after the first ": " is taken as the list of unexpected arguments.
        const size_t colon = what.find(": ");
        if (colon != std::string::npos)
            return Say(Language::Japanese, MessageId::ArgumentsNotExpected,
                       {what.substr(colon + 2)});
    }
    // The checks above word their part of a failed validation themselves.
    if (dynamic_cast<const CLI::ValidationError*>(&error))
        return what;
    return Say(Language::Japanese, MessageId::OptionError, {what});
}

} // namespace

CLI::Validator ExistingPathCheck(Language language, PathKind kind) {
    auto check = [language, kind](std::string& path) -> std::string {
        struct stat st {};
        // `stat` follows links, and `errno` is read at once so no later call can change it.
        int error = ::stat(path.c_str(), &st) == 0 ? 0 : errno;
        // For a file-only check, a folder is refused with EISDIR so that the message uses the
        // system's own wording.
        if (error == 0 && kind == PathKind::File && S_ISDIR(st.st_mode))
            error = EISDIR;
        // An empty string tells CLI11 that the value is accepted.
        if (error == 0)
            return {};
        return Say(language, MessageId::PathUnusable, {path, messages::SystemError(error)});
    };
    // No description: the help names what is expected in plain words.
    return CLI::Validator(check, "");
}

CLI::Validator ChoiceCheck(Language language, std::vector<std::string> words) {
    auto check = [language, words](std::string& value) -> std::string {
        if (std::find(words.begin(), words.end(), value) != words.end())
            return {};
        std::string list;
        // The accepted words are joined with commas in their given order, as the refusal shows
        // them.
        for (const std::string& word : words)
            list += (list.empty() ? "" : ",") + word;
        return Say(language, MessageId::NotAChoice, {value, list});
    };
    return CLI::Validator(check, "");
}

CLI::Validator RangeCheck(Language language, int lowest, int highest) {
    auto check = [language, lowest, highest](std::string& value) -> std::string {
        int number = 0;
        // A value that is not a whole number fails `lexical_cast`; the range includes both ends,
        // so "300" is refused for 0 to 255.
        if (CLI::detail::lexical_cast(value, number) && number >= lowest && number <= highest)
            return {};
        return Say(language, MessageId::NotInRange,
                   {value, std::to_string(lowest), std::to_string(highest)});
    };
    return CLI::Validator(check, "");
}

std::string FailureMessage(Language language, const CLI::App* app, const CLI::Error& error) {
    // In Japanese, the translated text is followed by a line pointing to the help.
    if (language == Language::Japanese)
        return Printable(JapaneseFailure(error)) + "\n" + Say(language, MessageId::SeeHelp) + "\n";
    const std::string text = CLI::FailureMessage::simple(app, error);
    const std::string what = error.what();
    // The parser's text is what() and its own hint after it.
    const std::string hint = text.starts_with(what) ? text.substr(what.size()) : "\n";
    return Printable(what) + hint;
}

} // namespace torvane::cli
