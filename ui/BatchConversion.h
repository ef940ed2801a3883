// SPDX-License-Identifier: MIT
// The conversion of the selected rows of the file list, without the window:
// which rows are converted, how outcomes are counted, and the closing text.
#pragma once

#include "conversion/Conversion.h"
#include "ui/BatchProblems.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace torvane::ui {

// What the batch reads of one list row.
struct BatchRow {
    std::string fileName; // bytes as on disk
    std::string version;  // the "Ver" cell
};

struct BatchCounts {
    int32_t converted = 0;
    int32_t omissions = 0; // converted with omissions
    int32_t failed = 0;

    bool operator==(const BatchCounts&) const = default;
};

// What a batch tells while it runs, and how it is asked to stop. Every
// member may be empty.
struct BatchHooks {
    // Before each row: its index in the rows and its file name.
    std::function<void(size_t row, const std::string& fileName)> rowStarted;
    // After each row, whatever became of it: how many rows are done.
    std::function<void(size_t rowsDone)> rowDone;
    // Asked before each row; true ends the batch there. A row that has
    // started is always finished first.
    std::function<bool()> stopRequested;
    // Rows converted at once (FileOrder.h): each worker converts with a
    // settings record and documents of its own, the image library is called
    // by one at a time, and everything above happens in the order of the
    // rows, as with one; several rows may be under way when a stop is
    // asked for, and each is finished.
    unsigned workers = 1;
};

// The file that `source` becomes in `destinationFolder`: NAME.dxf when the
// settings write DXF, else a file of the source's own name.
std::filesystem::path ConvertedPath(const std::filesystem::path& source,
                                    const std::filesystem::path& destinationFolder,
                                    const Settings& settings);

// Converts the rows in order, as one run of the job's ledger (a ledger of
// its own when the job has none): no conversion replaces a source of the
// rows or a file that an earlier row wrote. A row is passed over, and
// counted nowhere, when its extension is neither ".JWW" nor ".JWS", when its
// version cell is empty or "---", when the file is gone or when it fails the
// signature test of its format; a drawing that is there but cannot be opened
// counts as failed. Each row is written to its ConvertedPath: a version of
// the job's settings, or DXF. Source and destination folders end with "/". Files that
// fail or are refused show their reason in the status; they and the rows
// passed over go into `problems` with their reasons when it is given.
// Errors that a conversion lets escape (DataError, FileCreationError, the
// image library's) end the batch and reach the caller; files written and
// problems noted before stay.
BatchCounts ConvertRows(std::span<const BatchRow> rows, const std::string& sourceFolder,
                        const std::string& destinationFolder, ConversionJob& job,
                        std::vector<BatchProblem>* problems = nullptr,
                        const BatchHooks& hooks = {});

// "変換作業を完了しました。（変換:N　欠落:M　失敗:K）"
std::string CompletionText(const BatchCounts& counts);
// The totals of a batch the user stopped: "変換作業を中止しました。（変換:N　欠落:M　失敗:K）"
std::string StoppedText(const BatchCounts& counts);

} // namespace torvane::ui
