// SPDX-License-Identifier: MIT
#include "ui/BatchProblems.h"

#include <filesystem>

namespace torvane::ui {
namespace {

using messages::MessageId;

// `pattern` with {1}, {2}, ... replaced by the arguments of `reason`.
std::string Fill(std::string_view pattern, const messages::Message& reason) {
    return messages::Fill(pattern, reason, messages::Language::Japanese);
}

// The arguments `names` of `reason` (1-based) cut to their file names.
messages::Message WithFileNames(messages::Message reason, std::initializer_list<size_t> names) {
    for (size_t number : names) {
        if (number <= reason.args.size())
            reason.args[number - 1] =
                std::filesystem::path(reason.args[number - 1].text()).filename().string();
    }
    return reason;
}

std::string PassedOverReason(PassedOver why, const std::string& systemReason) {
    switch (why) {
    case PassedOver::NotADrawing:
        return "Jw_cad の図面ではありません";
    case PassedOver::LegacyDrawing:
        return "JWC・JWK の図面は変換できません";
    case PassedOver::OtherExtension:
        return "拡張子が .jww・.jws ではありません";
    case PassedOver::CannotRead:
        break;
    }
    return "読み込めません: " + systemReason;
}

} // namespace

std::string ReasonWithoutFile(const messages::Message& reason) {
    switch (reason.id) {
    case MessageId::OldVersion:
        return "旧バージョンデータですので変換しませんでした。";
    case MessageId::CannotRead:
        return Fill("読み込めません: {2}", reason);
    case MessageId::Damaged:
        return Fill("壊れていますので変換しませんでした: {2} バイト目で読み込みが止まりました: {3}",
                    reason);
    case MessageId::DestinationIsSource:
        return Fill("変換しませんでした: 「{2}」は変換元のファイル「{3}」です。",
                    WithFileNames(reason, {2, 3}));
    case MessageId::WrittenByThisRun:
        return Fill("変換しませんでした: 「{2}」はこの変換で「{3}」から書き込んだファイルです。",
                    WithFileNames(reason, {2, 3}));
    case MessageId::BackupFailed:
        return Fill("バックアップを作成できませんでしたので変換しませんでした: {2}", reason);
    case MessageId::WriteFailed:
        return Fill("書き込めませんでした: {2}", reason);
    case MessageId::WriteNotFinished:
        return Fill("書き込めませんでした: ファイルを完成できませんでした: {2}", reason);
    case MessageId::CannotStageImages:
        return Fill("書き込めませんでした: 変換先フォルダにファイルを作成できません: {2}", reason);
    default:
        return messages::Text(reason, messages::Language::Japanese);
    }
}

void NoteProblem(const std::string& fileName, const std::string& path,
                 const ConversionOutcome& outcome, const StatusSink& status,
                 std::vector<BatchProblem>& problems) {
    if (outcome.result() != kConversionFailed)
        return;
    if (status)
        status(outcome.reason);
    problems.push_back({fileName, path, ReasonWithoutFile(outcome.reason),
                        messages::Text(outcome.reason, messages::Language::Japanese)});
}

void NotePassedOver(const std::string& fileName, const std::string& path, PassedOver why,
                    const std::string& systemReason, std::vector<BatchProblem>& problems) {
    std::string reason = PassedOverReason(why, systemReason);
    problems.push_back({fileName, path, reason, reason});
}

std::string ProblemListText(std::span<const BatchProblem> problems) {
    std::string text;
    for (const BatchProblem& problem : problems)
        text += problem.path + "\t" + problem.reason + "\n";
    return text;
}

} // namespace torvane::ui
