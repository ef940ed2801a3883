// SPDX-License-Identifier: MIT
#include "messages/Message.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace torvane::messages {
namespace {

using enum MessageId;

// The Japanese texts of what a conversion reports are the window's texts.
constexpr CatalogueEntry kCatalogue[] = {
    {Converting, "converting {1} to {2}", "ファイル「{1}」→「{2}」変換中です。"},
    {OldVersion, "{1} is older than 3.51 and was not converted",
     "ファイル「{1}」は旧バージョンデータですので変換しませんでした。"},
    {NothingToConvert, "nothing to convert", "変換出来ませんでした。"},
    {CannotRead, "cannot read {1}: {2}", "ファイル「{1}」を読み込めませんでした: {2}"},
    {Damaged, "{1} is damaged and was not converted: the read stopped at byte {2}: {3}",
     "ファイル「{1}」は壊れていますので変換しませんでした: {2} "
     "バイト目で読み込みが止まりました: {3}"},
    {DestinationIsSource, "{1} was not converted: {2} is the source {3}",
     "ファイル「{1}」は変換しませんでした: 「{2}」は変換元のファイル「{3}」です。"},
    {WrittenByThisRun, "{1} was not converted: {2} was written by this run from {3}",
     "ファイル「{1}」は変換しませんでした: 「{2}」はこの変換で「{3}」から書き込んだファイルです。"},
    {BackupFailed, "the existing {1} could not be kept as a backup, so nothing was written: {2}",
     "ファイル「{1}」のバックアップを作成できませんでしたので変換しませんでした: {2}"},
    {WriteFailed, "cannot write {1}: {2}", "ファイル「{1}」を書き込めませんでした: {2}"},
    {WriteNotFinished, "cannot write {1}: cannot finish the file: {2}",
     "ファイル「{1}」を書き込めませんでした: ファイルを完成できませんでした: {2}"},
    {CannotStageImages, "cannot write {1}: cannot create a file in the destination folder: {2}",
     "ファイル「{1}」を書き込めませんでした: 変換先フォルダにファイルを作成できません: {2}"},
    {ReadStopped, "the read stopped at byte {1}: {2}", "{1} バイト目で読み込みが止まりました: {2}"},
    {TrailingBytes, "bytes after the end of the drawing were ignored: {1}",
     "図面の終わりの後のバイトを無視しました: {1}"},
    {ReplacedCharacters, "characters without a CP932 form were written as '?': {1}",
     "CP932 で表せない文字を「?」として書きました: {1}"},
    {ImageDataError, "Data error in embedded image {1} ({2}): {3}",
     "埋め込み画像「{1}」のデータが壊れています（{2}）: {3}"},
    {ConversionStopped, "the conversion stopped: {1}", "変換が止まりました: {1}"},
    {SourceChanged, "{1} changed while it was being converted, so nothing was written",
     "ファイル「{1}」は変換中に変更されましたので変換しませんでした。"},
    {ImagesNotPlaced,
     "cannot write {1}: an image cannot be placed in the destination folder, so nothing was "
     "written: {2}",
     "ファイル「{1}」を書き込めませんでした: "
     "画像を変換先フォルダに置けませんでしたので変換しませんでした: "
     "{2}"},
    {Interrupted, "torvane-cli: interrupted; the unfinished files were removed",
     "torvane-cli: 中断しました。書きかけのファイルは削除しました。"},
    {DestinationCannotBeCreated, "error: the destination folder {1} cannot be created: {2}",
     "エラー: 変換先フォルダ「{1}」を作成できません: {2}"},
    {DestinationHoldsSource,
     "error: the destination folder {1} holds the source {2}; choose another destination folder",
     "エラー: "
     "変換先フォルダ「{1}」に変換元「{2}」があります。別の変換先フォルダを選んでください。"},
    {SettingsUnusable, "error: the settings file {1} cannot be used: {2}",
     "エラー: 設定ファイル「{1}」を使えません: {2}"},
    {SettingsMissing, "notice: the settings file {1} does not exist; the defaults are used",
     "お知らせ: 設定ファイル「{1}」がありませんので既定値を使います。"},
    {SettingsAdjusted, "warning: the settings file {1}: {2}={3} is out of range; {4} is used",
     "警告: 設定ファイル「{1}」: {2}={3} は範囲外ですので {4} を使います。"},
    {CannotCreateFolder, "cannot create the folder {1}: {2}",
     "フォルダ「{1}」を作成できません: {2}"},
    {CannotReadFolder, "cannot read the folder: {1}", "フォルダを読み込めません: {1}"},
    {CannotOpen, "cannot open: {1}", "開けません: {1}"},
    {NotADrawing, "neither a JWW drawing nor a JWS figure",
     "JWW 図面でも JWS 図形でもありません。"},
    {Converted, "converted to {1}", "{1} に変換しました。"},
    {ConvertedWithOmissions, "converted to {1} with omissions: {2}",
     "{1} に変換しましたが欠落があります: {2}"},
    {FigureWrittenAs351, "(figures have no 3.00 format; written as 3.51)",
     "（図形には 3.00 形式がありませんので 3.51 で書きました）"},
    {Failed, "failed: {1}", "失敗: {1}"},
    {Refused, "refused: {1}", "変換しませんでした: {1}"},
    {Skipped, "skipped: {1}", "対象外: {1}"},
    {Summary, "converted: {1}, with omissions: {2}, failed: {3}, refused: {4}, skipped: {5}",
     "変換: {1}、欠落あり: {2}、失敗: {3}、変換せず: {4}、対象外: {5}"},
    {VisualWarnings, "visual check warnings: {1}", "見た目の確認の警告: {1}"},
    {NothingFound, "nothing to convert: no drawing (.jww) or figure (.jws) was found",
     "変換するものがありません: 図面（.jww）も図形（.jws）も見つかりませんでした。"},
    {NothingFoundHint, "hint: sub-folders hold drawings; add -r to convert them",
     "ヒント: サブフォルダに図面があります。変換するには -r を付けてください。"},
    {NeedsOption, "error: {1} has no effect without {2}",
     "エラー: {1} は {2} なしでは働きません。"},
    {DestinationNotWritable, "error: nothing can be written into the destination folder {1}: {2}",
     "エラー: 変換先フォルダ「{1}」に書き込めません: {2}"},
    {PathUnusable, "cannot use {1}: {2}", "「{1}」を使えません: {2}"},
    {SettingsNotANumber, "warning: the settings file {1}: {2}={3} is not a number; {4} is used",
     "警告: 設定ファイル「{1}」: {2}={3} は数値ではありませんので {4} を使います。"},
    {FolderNotWalked, "a folder; add -r to convert the drawings in it",
     "フォルダです。中の図面を変換するには -r を付けてください。"},
    {LinkToFolder, "a link to a folder; links to folders are not followed",
     "フォルダへのリンクです。フォルダへのリンクはたどりません。"},
    {DanglingLink, "a link to {1}, which does not exist", "リンク先「{1}」がありません。"},
    {NamedPipe, "a named pipe (FIFO), not a file", "名前付きパイプでファイルではありません。"},
    {DeviceFile, "a device, not a file", "デバイスでファイルではありません。"},
    {SocketFile, "a socket, not a file", "ソケットでファイルではありません。"},
    {OptionsConflict, "error: {1} cannot be used with {2}",
     "エラー: {1} は {2} と一緒には使えません。"},
};

} // namespace

std::span<const CatalogueEntry> Catalogue() {
    return kCatalogue;
}

std::string Text(const Message& message, Language language) {
    const auto entry = std::find_if(std::begin(kCatalogue), std::end(kCatalogue),
                                    [&](const CatalogueEntry& e) { return e.id == message.id; });
    if (entry == std::end(kCatalogue))
        throw std::logic_error("a message without a text");
    return Fill(language == Language::Japanese ? entry->japanese : entry->english, message,
                language);
}

std::string Fill(std::string_view pattern, const Message& message, Language language) {
    std::string text;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const size_t number = i + 2 < pattern.size() && pattern[i] == '{' && pattern[i + 2] == '}'
                                  ? static_cast<size_t>(pattern[i + 1] - '0')
                                  : 0;
        if (number >= 1 && number <= message.args.size()) {
            const Argument& argument = message.args[number - 1];
            text += argument.message() ? Text(*argument.message(), language) : argument.text();
            i += 2;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

Language LanguageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return std::string_view(value).starts_with("ja") ? Language::Japanese
                                                             : Language::English;
    }
    return Language::English;
}

} // namespace torvane::messages
