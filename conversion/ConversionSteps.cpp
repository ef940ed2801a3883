#include "conversion/ConversionSteps.h"

#include "adjust/ImageText.h"

namespace torvane::conversion {

void ReportStatus(const ConversionJob& job, const std::string& text) {
    if (job.status)
        job.status(text);
}

std::string ConvertingText(const std::filesystem::path& source,
                           const std::filesystem::path& destination) {
    return "ファイル「" + source.string() + "」→「" + destination.string() + "」変換中です。";
}

std::string OldVersionText(const std::filesystem::path& source) {
    return "ファイル「" + source.string() + "」は旧バージョンデータですので変換しませんでした。";
}

std::string BackupFailedText(const std::filesystem::path& destination) {
    return "ファイル「" + destination.string() +
           "」のバックアップを作成できませんでしたので変換しませんでした。";
}

std::string WriteFailedText(const std::filesystem::path& destination, const std::string& reason) {
    return "ファイル「" + destination.string() + "」を書き込めませんでした: " + reason;
}

void RewriteImageTexts(EntityStore& entities, std::vector<BlockDefinition>& definitions,
                       const Settings& settings) {
    auto rewrite = [&settings](EntityStore& store) {
        for (Text& text : store.texts)
            text.text = RewriteImageText(text.text, settings.reencodeImages, settings.imageFormat);
    };
    rewrite(entities);
    for (BlockDefinition& definition : definitions)
        rewrite(definition.entities);
}

void Refuse(ConversionOutcome& outcome, const ConversionJob& job, std::string message) {
    outcome.refused = true;
    outcome.message = std::move(message);
    ReportStatus(job, outcome.message);
}

bool BackupBeforeWriting(const std::filesystem::path& destination, const ConversionJob& job,
                         ConversionOutcome& outcome) {
    if (BackupExisting(destination))
        return true;
    outcome.message = BackupFailedText(destination);
    ReportStatus(job, outcome.message);
    return false;
}

void SetWrittenResult(bool readComplete, ConversionOutcome& outcome) {
    // Characters that became '?' are lost as surely as entities after a stop.
    if (!readComplete) {
        outcome.result = kConvertedWithOmissions;
        outcome.message = "read stopped at byte " + std::to_string(outcome.read.stopOffset) + ": " +
                          outcome.read.reason;
    } else if (outcome.read.replacedCharacters > 0) {
        outcome.result = kConvertedWithOmissions;
        outcome.message = std::to_string(outcome.read.replacedCharacters) +
                          " characters have no CP932 form and were written as '?'";
    } else {
        outcome.result = kConverted;
    }
}

} // namespace torvane::conversion
