#include "conversion/ConversionSteps.h"

#include "adjust/ImageText.h"
#include "files/Backup.h"
#include "text/Encoding.h"

#include <sys/stat.h>

namespace torvane::conversion {
namespace {

namespace fs = std::filesystem;

template <class Fn>
void ForEachText(EntityStore& entities, std::vector<BlockDefinition>& definitions, Fn&& fn) {
    for (Text& text : entities.texts)
        fn(text);
    for (BlockDefinition& definition : definitions) {
        for (Text& text : definition.entities.texts)
            fn(text);
    }
}

bool Exists(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Refuses when the file at `target` is a source of the run or was written by it.
bool CheckReplaceable(const fs::path& source, const fs::path& target, const RunLedger& ledger,
                      const ConversionJob& job, ConversionOutcome& outcome) {
    if (const fs::path* protectedSource = ledger.sourceAt(target)) {
        Refuse(outcome, job, OutcomeKind::DestinationIsSource,
               DestinationIsSourceText(source, target, *protectedSource));
        return false;
    }
    if (const fs::path* earlier = ledger.writerOf(target)) {
        Refuse(outcome, job, OutcomeKind::WrittenByThisRun,
               WrittenByThisRunText(source, target, *earlier));
        return false;
    }
    return true;
}

} // namespace

void ReportStatus(const ConversionJob& job, const std::string& text) {
    if (job.status)
        job.status(text);
}

std::string ConvertingText(const fs::path& source, const fs::path& destination) {
    return "ファイル「" + source.string() + "」→「" + destination.string() + "」変換中です。";
}

std::string OldVersionText(const fs::path& source) {
    return "ファイル「" + source.string() + "」は旧バージョンデータですので変換しませんでした。";
}

std::string NothingToConvertText() {
    return "変換出来ませんでした。";
}

std::string CannotReadText(const fs::path& source, const std::string& reason) {
    return "ファイル「" + source.string() + "」を読み込めませんでした: " + reason;
}

std::string DamagedText(const fs::path& source, const ReadReport& report) {
    return "ファイル「" + source.string() +
           "」は壊れていますので変換しませんでした: " + ReadStoppedText(report);
}

std::string DestinationIsSourceText(const fs::path& source, const fs::path& target,
                                    const fs::path& protectedSource) {
    return "ファイル「" + source.string() + "」は変換しませんでした: 「" + target.string() +
           "」は変換元のファイル「" + protectedSource.string() + "」です。";
}

std::string WrittenByThisRunText(const fs::path& source, const fs::path& target,
                                 const fs::path& earlierSource) {
    return "ファイル「" + source.string() + "」は変換しませんでした: 「" + target.string() +
           "」はこの変換で「" + earlierSource.string() + "」から書き込んだファイルです。";
}

std::string BackupFailedText(const fs::path& destination, const std::string& reason) {
    return "ファイル「" + destination.string() +
           "」のバックアップを作成できませんでしたので変換しませんでした: " + reason;
}

std::string WriteFailedText(const fs::path& destination, const std::string& reason) {
    return "ファイル「" + destination.string() + "」を書き込めませんでした: " + reason;
}

std::string ReadStoppedText(const ReadReport& report) {
    return "read stopped at byte " + std::to_string(report.stopOffset) + ": " + report.reason;
}

std::string TrailingBytesText(uint64_t count) {
    return std::to_string(count) + " bytes after the end of the drawing were ignored";
}

std::string ReplacedCharactersText(uint64_t count) {
    return std::to_string(count) + " characters have no CP932 form and were written as '?'";
}

std::string ImageDataErrorText(const DataError& error) {
    std::string text = error.what();
    if (!error.image.empty())
        text += " in embedded image " + error.image;
    if (!error.step.empty())
        text += " (" + error.step + ")";
    return text + ": " + error.detail;
}

RunLedger& LedgerFor(const ConversionJob& job, RunLedger& own, const fs::path& source) {
    RunLedger& ledger = job.ledger ? *job.ledger : own;
    ledger.addSource(source);
    return ledger;
}

void Refuse(ConversionOutcome& outcome, const ConversionJob& job, OutcomeKind kind,
            std::string message) {
    outcome.refused = true;
    Fail(outcome, job, kind, std::move(message));
}

void Fail(ConversionOutcome& outcome, const ConversionJob& job, OutcomeKind kind,
          std::string message) {
    outcome.result = kConversionFailed;
    outcome.kind = kind;
    outcome.message = std::move(message);
    ReportStatus(job, outcome.message);
}

bool CheckDestination(const fs::path& source, const fs::path& destination, const RunLedger& ledger,
                      const ConversionJob& job, ConversionOutcome& outcome) {
    if (!CheckReplaceable(source, destination, ledger, job, outcome))
        return false;
    // The backup is touched only when there is a file to keep.
    return !Exists(destination) ||
           CheckReplaceable(source, BackupPathOf(destination), ledger, job, outcome);
}

bool AcceptRead(const fs::path& source, const ReadReport& report, int32_t version,
                const ConversionJob& job, ConversionOutcome& outcome) {
    switch (report.progress) {
    case ReadProgress::NotOpened:
        Fail(outcome, job, OutcomeKind::CannotOpen, CannotReadText(source, report.reason));
        return false;
    case ReadProgress::Opened:
        Fail(outcome, job, OutcomeKind::Damaged, DamagedText(source, report));
        return false;
    case ReadProgress::Version:
    case ReadProgress::Entities:
        break;
    }
    if (version < kOldestConvertibleVersion) {
        Refuse(outcome, job, OutcomeKind::OldVersion, OldVersionText(source));
        return false;
    }
    if (report.progress != ReadProgress::Entities) {
        Fail(outcome, job, OutcomeKind::Damaged, DamagedText(source, report));
        return false;
    }
    return true;
}

bool WriteReplacingWithBackup(const fs::path& source, const fs::path& destination,
                              RunLedger& ledger, const ConversionJob& job,
                              ConversionOutcome& outcome, const WriteDocument& write) {
    OutputFile file(destination);
    std::string failure;
    if (!write(file, failure)) {
        Fail(outcome, job, OutcomeKind::WriteFailed, WriteFailedText(destination, failure));
        return false;
    }
    if (!file.sync()) {
        Fail(outcome, job, OutcomeKind::WriteFailed,
             WriteFailedText(destination, "cannot finish the file: " + file.error()));
        return false;
    }
    FolderLock lock(destination.parent_path());
    // Another program may have written the destination meanwhile.
    if (!CheckDestination(source, destination, ledger, job, outcome))
        return false;
    const fs::path backup = BackupPathOf(destination);
    switch (KeepAsBackup(destination, backup, failure)) {
    case BackupResult::Failed:
        Fail(outcome, job, OutcomeKind::BackupFailed, BackupFailedText(destination, failure));
        return false;
    case BackupResult::Kept:
        ledger.addWritten(backup, source);
        break;
    case BackupResult::NothingToKeep:
        break;
    }
    if (!file.commit()) {
        Fail(outcome, job, OutcomeKind::WriteFailed,
             WriteFailedText(destination, "cannot finish the file: " + file.error()));
        return false;
    }
    ledger.addWritten(destination, source);
    return true;
}

void RewriteImageTexts(EntityStore& entities, std::vector<BlockDefinition>& definitions,
                       const Settings& settings) {
    ForEachText(entities, definitions, [&settings](Text& text) {
        text.text = RewriteImageText(text.text, settings.reencodeImages, settings.imageFormat);
    });
}

void RenameImagesInTexts(EntityStore& entities, std::vector<BlockDefinition>& definitions,
                         std::span<const ImageRename> renames) {
    for (const ImageRename& rename : renames) {
        std::optional<std::string> from = text::Utf8ToCp932(rename.from);
        std::optional<std::string> to = text::Utf8ToCp932(rename.to);
        if (!from || !to)
            continue;
        ForEachText(entities, definitions,
                    [&](Text& text) { text.text = RenameImageInText(text.text, *from, *to); });
    }
}

void SetWrittenResult(const ReadReport& report, ConversionOutcome& outcome) {
    // Characters that became '?' are lost as surely as entities after a stop.
    std::vector<std::string> omissions;
    if (!report.complete)
        omissions.push_back(ReadStoppedText(report));
    else if (report.bytesRead < report.fileSize)
        omissions.push_back(TrailingBytesText(report.fileSize - report.bytesRead));
    if (report.replacedCharacters > 0)
        omissions.push_back(ReplacedCharactersText(report.replacedCharacters));
    outcome.message.clear();
    for (const std::string& omission : omissions)
        outcome.message += (outcome.message.empty() ? "" : "; ") + omission;
    outcome.result = omissions.empty() ? kConverted : kConvertedWithOmissions;
    outcome.kind = omissions.empty() ? OutcomeKind::Converted : OutcomeKind::ConvertedWithOmissions;
}

} // namespace torvane::conversion
