// SPDX-License-Identifier: MIT
#include "ui/BatchConversion.h"

#include "conversion/ConversionSteps.h"
#include "conversion/DxfConversion.h"
#include "files/RegularFile.h"
#include "formats/jws/Jws.h"
#include "formats/jww/Jww.h"
#include "report/FileExtension.h"
#include "report/FileResult.h"
#include "ui/WindowTexts.h"

#include <optional>
#include <system_error>

namespace torvane::ui {
namespace {

namespace fs = std::filesystem;

void Count(ConversionResult result, BatchCounts& counts) {
    switch (result) {
    case kConverted:
        ++counts.converted;
        break;
    case kConvertedWithOmissions:
        ++counts.omissions;
        break;
    case kConversionFailed:
        ++counts.failed;
        break;
    }
}

// Why a row whose extension the batch does not convert is passed over.
PassedOver WhyNotConverted(const BatchRow& row) {
    if (row.version.empty())
        return PassedOver::NotADrawing;
    return row.version == "---" ? PassedOver::LegacyDrawing : PassedOver::OtherExtension;
}

// Converts a drawing, or a figure, for the job's target: a version or DXF.
ConversionOutcome Convert(const fs::path& source, const fs::path& destination, bool figure,
                          ConversionJob& job) {
    if (job.settings.writeDxf != 0)
        return ConvertToDxf(source, destination, figure, job);
    return figure ? ConvertJwsFile(source, destination, job)
                  : ConvertJwwFile(source, destination, job);
}

// The outcome of one row's conversion, or nothing when the row is passed
// over (then noted in `problems` with its reason).
std::optional<ConversionOutcome> ConvertRow(const BatchRow& row, const std::string& sourceFolder,
                                            const std::string& destinationFolder,
                                            ConversionJob& job,
                                            std::vector<BatchProblem>& problems) {
    const std::string ext = report::ExtensionText(row.fileName);
    const std::string path = sourceFolder + row.fileName;
    if (ext != ".JWW" && ext != ".JWS") {
        NotePassedOver(row.fileName, path, WhyNotConverted(row), messages::SystemError(0),
                       problems);
        return std::nullopt;
    }
    const fs::path source = path;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(source, ec);
    if (!fs::exists(status)) {
        // Gone since the folder was listed.
        if (!ec)
            ec = std::make_error_code(std::errc::no_such_file_or_directory);
        NotePassedOver(row.fileName, path, PassedOver::CannotRead, messages::SystemError(ec),
                       problems);
        return std::nullopt;
    }
    // A drawing that is there but cannot be read is a failure, not a row to
    // pass over.
    if (Result<OpenedFile> opened = OpenRegularFile(source); !opened) {
        ConversionOutcome outcome;
        outcome.kind = OutcomeKind::CannotOpen;
        outcome.reason = conversion::CannotReadMessage(source, opened.error());
        return outcome;
    }
    const fs::path destination = ConvertedPath(source, destinationFolder, job.settings);
    if (row.version.empty() || row.version == "---") {
        // Not a drawing when the folder was listed.
    } else if (ext == ".JWW" && IsJwwFile(source)) {
        return Convert(source, destination, false, job);
    } else if (ext == ".JWS" && IsJwsFile(source)) {
        return Convert(source, destination, true, job);
    }
    NotePassedOver(row.fileName, path, PassedOver::NotADrawing, messages::SystemError(0), problems);
    return std::nullopt;
}

std::string TotalsText(const char* pattern, const BatchCounts& counts) {
    return FillText(pattern, {std::to_string(counts.converted), std::to_string(counts.omissions),
                              std::to_string(counts.failed)});
}

} // namespace

fs::path ConvertedPath(const fs::path& source, const fs::path& destinationFolder,
                       const Settings& settings) {
    return report::DestinationOf(source, destinationFolder, settings);
}

BatchCounts ConvertRows(std::span<const BatchRow> rows, const std::string& sourceFolder,
                        const std::string& destinationFolder, ConversionJob& job,
                        std::vector<BatchProblem>* problems, const BatchHooks& hooks) {
    RunLedger ownLedger;
    if (!job.ledger)
        job.ledger = &ownLedger;
    // Every source is known before the first file is written, so that no
    // output of the batch can replace a later source.
    for (const BatchRow& row : rows)
        job.ledger->addSource(sourceFolder + row.fileName);

    BatchCounts counts;
    std::vector<BatchProblem> ignored;
    std::vector<BatchProblem>& noted = problems ? *problems : ignored;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (hooks.stopRequested && hooks.stopRequested())
            break;
        const BatchRow& row = rows[i];
        if (hooks.rowStarted)
            hooks.rowStarted(i, row.fileName);
        const std::optional<ConversionOutcome> outcome =
            ConvertRow(row, sourceFolder, destinationFolder, job, noted);
        if (outcome) {
            Count(outcome->result(), counts);
            NoteProblem(row.fileName, sourceFolder + row.fileName, *outcome, job.status, noted);
        }
        if (hooks.rowDone)
            hooks.rowDone(i + 1);
    }
    if (job.ledger == &ownLedger)
        job.ledger = nullptr;
    return counts;
}

std::string CompletionText(const BatchCounts& counts) {
    return TotalsText(texts::kBatchCompleted, counts);
}

std::string StoppedText(const BatchCounts& counts) {
    return TotalsText(texts::kBatchStopped, counts);
}

} // namespace torvane::ui
