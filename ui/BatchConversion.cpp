#include "ui/BatchConversion.h"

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
    BatchCounts counts;
    for (const BatchRow& row : rows) {
        if (row.version.empty() || row.version == "---")
            continue;
        const std::string ext = ExtensionText(row.fileName);
        const std::filesystem::path source = sourceFolder + row.fileName;
        const std::filesystem::path destination = destinationFolder + row.fileName;
        std::optional<ConversionOutcome> outcome;
        if (ext == ".JWW" && IsJwwFile(source))
            outcome = ConvertJwwFile(source, destination, job);
        else if (ext == ".JWS" && IsJwsFile(source))
            outcome = ConvertJwsFile(source, destination, job);
        if (!outcome)
            continue;
        Count(outcome->result, counts);
        if (problems)
            NoteProblem(row.fileName, *outcome, job.status, *problems);
    }
    return counts;
}

std::string CompletionText(const BatchCounts& counts) {
    return "変換作業を完了しました。（変換:" + std::to_string(counts.converted) +
           "　欠落:" + std::to_string(counts.omissions) +
           "　失敗:" + std::to_string(counts.failed) + "）";
}

} // namespace torvane::ui
