// SPDX-License-Identifier: MIT
#include "ui/BatchProblems.h"

namespace torvane::ui {

void NoteProblem(const std::string& fileName, const ConversionOutcome& outcome,
                 const StatusSink& status, std::vector<BatchProblem>& problems) {
    if (outcome.result != kConversionFailed)
        return;
    std::string reason = outcome.message;
    if (reason.empty())
        reason = "ファイル「" + fileName + "」を変換できませんでした。";
    if (status)
        status(reason);
    problems.push_back({fileName, std::move(reason)});
}

std::string ProblemListText(std::span<const BatchProblem> problems) {
    std::string text;
    for (const BatchProblem& problem : problems)
        text += problem.fileName + "\t" + problem.reason + "\n";
    return text;
}

} // namespace torvane::ui
