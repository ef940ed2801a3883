// SPDX-License-Identifier: MIT
#include "ui/BatchConversion.h"

#include "conversion/ConversionSteps.h"
#include "conversion/DxfConversion.h"
#include "conversion/FileOrder.h"
#include "files/RegularFile.h"
#include "formats/jws/Jws.h"
#include "formats/jww/Jww.h"
#include "report/FileExtension.h"
#include "report/FileResult.h"
#include "ui/WindowTexts.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

namespace torvane::ui {
namespace {

namespace fs = std::filesystem;

// Enough of a file's start for the signatures of drawings and figures.
constexpr size_t kSignatureBytes = 8;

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
    const Result<OpenedFile> openedFile = OpenRegularFile(source);
    if (!openedFile) {
        ConversionOutcome outcome;
        outcome.kind = OutcomeKind::CannotOpen;
        outcome.reason = conversion::CannotReadMessage(source, openedFile.error());
        return outcome;
    }
    const OpenedFile& file = *openedFile;
    const fs::path destination = ConvertedPath(source, destinationFolder, job.settings);
    // The open that found the file tells its kind and serves every read.
    const std::string start = ReadFileStart(file.descriptor, kSignatureBytes);
    const OpenedSourceScope opened(job, file);
    if (row.version.empty() || row.version == "---") {
        // Not a drawing when the folder was listed.
    } else if (ext == ".JWW" && HasJwwSignature(start)) {
        return Convert(source, destination, false, job);
    } else if (ext == ".JWS" && HasJwsSignature(start)) {
        return Convert(source, destination, true, job);
    }
    NotePassedOver(row.fileName, path, PassedOver::NotADrawing, messages::SystemError(0), problems);
    return std::nullopt;
}

std::string TotalsText(const char* pattern, const BatchCounts& counts) {
    return FillText(pattern, {std::to_string(counts.converted), std::to_string(counts.omissions),
                              std::to_string(counts.failed)});
}

// What one worker of a batch on several threads converts with: a copy of
// the batch's job with a settings record and documents of its own, whose
// image steps call the batch's own, one worker at a time.
struct BatchWorker {
    BatchWorker(const ConversionJob& batch, std::mutex& imageLibrary)
        : settings(batch.settings), job{settings, jww,     batch.status, nullptr,
                                        jws,      nullptr, batch.ledger} {
        job.streamDrawings = batch.streamDrawings;
        job.betweenReads = batch.betweenReads;
        job.abandonedAfter = batch.abandonedAfter;
        if (batch.reencodeImage)
            job.reencodeImage = [&imageLibrary, reencode = batch.reencodeImage](
                                    const fs::path& image, ImageReport& report) {
                std::lock_guard lock(imageLibrary);
                reencode(image, report);
            };
        if (batch.loadsAsBitmap)
            job.loadsAsBitmap = [&imageLibrary,
                                 loads = batch.loadsAsBitmap](const fs::path& image) {
                std::lock_guard lock(imageLibrary);
                return loads(image);
            };
    }

    Settings settings;
    JwwDocument jww;
    JwsDocument jws;
    ConversionJob job;
};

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
    FileOrderRun run;
    run.files = rows.size();
    run.workers =
        std::max(1u, std::min<unsigned>(hooks.workers, static_cast<unsigned>(rows.size())));
    run.underWay = UnderWayFor(run.workers, rows.size());
    std::vector<std::unique_ptr<BatchWorker>> workers;
    std::mutex imageLibrary;
    for (unsigned i = 0; run.workers > 1 && i < ThreadsOf(run); ++i)
        workers.push_back(std::make_unique<BatchWorker>(job, imageLibrary));
    // Filled by a worker, read in the rows' order.
    struct RowResult {
        std::optional<ConversionOutcome> outcome;
        std::vector<BatchProblem> passedOver;
    };
    std::vector<RowResult> results(rows.size());
    run.convert = [&](unsigned worker, size_t index, const AwaitTurn& awaitTurn) {
        ConversionJob& rowJob = workers.empty() ? job : workers[worker]->job;
        // A row read ahead of its turn from a source that changed before the
        // turn came is converted again in its turn (FileOrder.h).
        results[index] = ConvertInTurn(
            sourceFolder + rows[index].fileName, awaitTurn,
            [&](const AwaitTurn& turn) {
                rowJob.awaitTurn = turn;
                RowResult attempt;
                attempt.outcome = ConvertRow(rows[index], sourceFolder, destinationFolder, rowJob,
                                             attempt.passedOver);
                rowJob.awaitTurn = nullptr;
                return attempt;
            },
            [](const RowResult& r) {
                return r.outcome && r.outcome->result() != kConversionFailed;
            },
            [](const RowResult& r) {
                return r.outcome && r.outcome->kind == OutcomeKind::SourceChanged;
            });
    };
    run.inOrder = [&](size_t index) {
        RowResult& result = results[index];
        const BatchRow& row = rows[index];
        noted.insert(noted.end(), result.passedOver.begin(), result.passedOver.end());
        if (result.outcome) {
            Count(result.outcome->result(), counts);
            NoteProblem(row.fileName, sourceFolder + row.fileName, *result.outcome, job.status,
                        noted);
        }
        result = RowResult{};
        if (hooks.rowDone)
            hooks.rowDone(index + 1);
    };
    run.stopRequested = hooks.stopRequested;
    if (hooks.rowStarted)
        run.started = [&](size_t index) { hooks.rowStarted(index, rows[index].fileName); };
    try {
        RunInFileOrder(run);
    } catch (...) {
        if (job.ledger == &ownLedger)
            job.ledger = nullptr;
        throw;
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
