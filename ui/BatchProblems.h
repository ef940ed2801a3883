// SPDX-License-Identifier: MIT
// The files of a batch that did not convert, and why: collected while the
// batch runs, listed for the user when it ends.
#pragma once

#include "conversion/Conversion.h"

#include <span>
#include <string>
#include <vector>

namespace torvane::ui {

struct BatchProblem {
    std::string fileName; // bytes as on disk
    std::string reason;   // UTF-8
};

// When `outcome` failed or was refused: shows its reason through `status` at
// once and appends it to `problems`. Converted files add nothing.
void NoteProblem(const std::string& fileName, const ConversionOutcome& outcome,
                 const StatusSink& status, std::vector<BatchProblem>& problems);

// One line per problem: the file name, a tab and the reason; for reading and
// for pasting into a spreadsheet.
std::string ProblemListText(std::span<const BatchProblem> problems);

} // namespace torvane::ui
