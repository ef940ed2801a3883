// SPDX-License-Identifier: MIT
#include "ui/BatchProblems.h"

#include "ui/WindowTexts.h"

#include <filesystem>
#include <vector>

namespace torvane::ui {
namespace {

using messages::MessageId;

// `pattern` with {1}, {2}, ... replaced by the arguments of `reason`.
std::string Fill(std::string_view pattern, const messages::Message& reason) {
    return messages::Fill(pattern, reason, messages::Language::Japanese);
}

// The arguments `names` of `reason` (1-based) cut to their file names.
messages::Message WithFileNames(messages::Message reason, std::initializer_list<size_t> names) {
    // Numbers past the end of the arguments are skipped: with {2, 3} and a reason of two
    // arguments, only the second is cut.
    for (size_t number : names) {
        if (number <= reason.args.size())
            reason.args[number - 1] =
                std::filesystem::path(reason.args[number - 1].text()).filename().string();
    }
    return reason;
}

// The reason with the paths it names beside the file cut to their file names.
messages::Message WithOtherPathsCut(const messages::Message& reason) {
    // Only these two ids have arguments 2 and 3 cut to file names; every other reason passes
    // through unchanged.
    switch (reason.id) {
    case MessageId::DestinationIsSource:
    case MessageId::WrittenByThisRun:
        return WithFileNames(reason, {2, 3});
    default:
        return reason;
    }
}

std::string PassedOverReason(PassedOver why, const std::string& path,
                             const messages::Message& systemReason) {
    // The first three cases are fixed texts with no arguments; CannotRead leaves the switch and is
    // worded as a CannotRead message carrying the path and the system's reason as its two
    // arguments.
    switch (why) {
    case PassedOver::NotADrawing:
        return texts::kNotAJwDrawing;
    case PassedOver::LegacyDrawing:
        return texts::kLegacyDrawing;
    case PassedOver::OtherExtension:
        return texts::kOtherExtension;
    case PassedOver::CannotRead:
        break;
    }
    return ReasonWithoutFile({MessageId::CannotRead, {path, systemReason}});
}

} // namespace

// A reason has a file-free wording only when its id appears in kReasonsWithoutFile; the first
// matching entry is filled with the reason's arguments, after the other paths are cut.
std::string ReasonWithoutFile(const messages::Message& reason) {
    for (const texts::ReasonText& entry : texts::kReasonsWithoutFile) {
        if (entry.id == reason.id)
            return Fill(entry.text, WithOtherPathsCut(reason));
    }
    // Ids without an entry fall back to the message's ordinary Japanese text.
    return messages::Text(reason, messages::Language::Japanese);
}

void NoteProblem(const std::string& fileName, const std::string& path,
                 const ConversionOutcome& outcome, const StatusSink& status,
                 std::vector<BatchProblem>& problems) {
    // Only kConversionFailed outcomes are noted; any other result returns at once, touching
    // neither the status nor the list.
    if (outcome.result() != kConversionFailed)
        return;
    // An empty sink is allowed: the problem is still recorded.
    if (status)
        status(outcome.reason);
    // The reason is the file-free wording for the list's column; the detail is the whole Japanese
    // text, which the dialog shows as its tooltip.
    problems.push_back({fileName, path, ReasonWithoutFile(outcome.reason),
                        messages::Text(outcome.reason, messages::Language::Japanese)});
}

void NotePassedOver(const std::string& fileName, const std::string& path, PassedOver why,
                    const messages::Message& systemReason, std::vector<BatchProblem>& problems) {
    std::string reason = PassedOverReason(why, path, systemReason);
    // A row passed over has no fuller text, so the reason and the detail are the same string.
    problems.push_back({fileName, path, reason, reason});
}

std::string ProblemListText(std::span<const BatchProblem> problems) {
    std::string text;
    for (const BatchProblem& problem : problems)
        text += problem.path + "\t" + problem.reason + "\n";
    return text;
}

} // namespace torvane::ui
