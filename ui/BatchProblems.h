// SPDX-License-Identifier: MIT
// The files of a batch that did not convert, and why: collected while the
// batch runs, listed for the user when it ends. A file fails (its conversion
// failed or was refused, and it is counted) or is passed over (it is no
// drawing the batch converts, and it is counted nowhere); both are listed.
#pragma once

#include "conversion/Conversion.h"

#include <span>
#include <string>
#include <vector>

namespace torvane::ui {

struct BatchProblem {
    std::string fileName; // bytes as on disk
    std::string path;     // the whole source path, bytes as on disk
    std::string reason;   // UTF-8, without the file's name or path
    std::string detail;   // UTF-8, the whole text with the paths; the reason when it has none
};

// Why a row that is no drawing of the batch is passed over.
enum class PassedOver {
    NotADrawing,    // the version cell is empty, or the signature test fails
    LegacyDrawing,  // a JWC or JWK drawing (version "---")
    OtherExtension, // a drawing under another extension (".JW$", ".BAK" ...)
    CannotRead,     // the file is no longer there, or its state cannot be read
};

// When `outcome` failed or was refused: passes its reason to `status` at
// once and appends it, in Japanese, to `problems`. Converted files add nothing.
void NoteProblem(const std::string& fileName, const std::string& path,
                 const ConversionOutcome& outcome, const StatusSink& status,
                 std::vector<BatchProblem>& problems);

// Appends a row passed over with its reason; `systemReason` is the system's
// for CannotRead.
void NotePassedOver(const std::string& fileName, const std::string& path, PassedOver why,
                    const messages::Message& systemReason, std::vector<BatchProblem>& problems);

// A conversion's reason worded without the file it is about, for a list that
// names the file beside it ("旧バージョンデータですので変換しませんでした。");
// other paths in it are cut to their file names.
std::string ReasonWithoutFile(const messages::Message& reason);

// One line per problem: the whole path, a tab and the reason; for pasting
// into a spreadsheet.
std::string ProblemListText(std::span<const BatchProblem> problems);

} // namespace torvane::ui
