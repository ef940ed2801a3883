// SPDX-License-Identifier: MIT
#include "ui/BatchConversion.h"

#include "conversion/ConversionSteps.h"
#include "files/RegularFile.h"
#include "formats/jws/Jws.h"
#include "formats/jww/Jww.h"
#include "ui/FileExtension.h"

#include <optional>

namespace torvane::ui {
namespace {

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

} // namespace

BatchCounts ConvertRows(std::span<const BatchRow> rows, const std::string& sourceFolder,
                        const std::string& destinationFolder, ConversionJob& job,
                        std::vector<BatchProblem>* problems) {
    RunLedger ownLedger;
    if (!job.ledger)
        job.ledger = &ownLedger;
    // Every source is known before the first file is written, so that no
    // output of the batch can replace a later source.
    for (const BatchRow& row : rows)
        job.ledger->addSource(sourceFolder + row.fileName);

    BatchCounts counts;
    for (const BatchRow& row : rows) {
        const std::string ext = ExtensionText(row.fileName);
        const std::filesystem::path source = sourceFolder + row.fileName;
        const std::filesystem::path destination = destinationFolder + row.fileName;
        if (ext != ".JWW" && ext != ".JWS")
            continue;
        std::optional<ConversionOutcome> outcome;
        // A drawing that is there but cannot be read is a failure, not a
        // row to pass over; one that is gone since the listing is passed over.
        std::string openError;
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(source, ec)) &&
            !OpenRegularFile(source, &openError).valid()) {
            outcome.emplace();
            outcome->kind = OutcomeKind::CannotOpen;
            outcome->reason = conversion::CannotReadMessage(source, openError);
            outcome->message = messages::Text(outcome->reason, messages::Language::Japanese);
        } else if (row.version.empty() || row.version == "---") {
            continue;
        } else if (ext == ".JWW" && IsJwwFile(source)) {
            outcome = ConvertJwwFile(source, destination, job);
        } else if (ext == ".JWS" && IsJwsFile(source)) {
            outcome = ConvertJwsFile(source, destination, job);
        }
        if (!outcome)
            continue;
        Count(outcome->result, counts);
        std::vector<BatchProblem> ignored;
        NoteProblem(row.fileName, *outcome, job.status, problems ? *problems : ignored);
    }
    if (job.ledger == &ownLedger)
        job.ledger = nullptr;
    return counts;
}

std::string CompletionText(const BatchCounts& counts) {
    return "変換作業を完了しました。（変換:" + std::to_string(counts.converted) +
           "　欠落:" + std::to_string(counts.omissions) +
           "　失敗:" + std::to_string(counts.failed) + "）";
}

} // namespace torvane::ui
