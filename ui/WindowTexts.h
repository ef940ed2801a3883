// SPDX-License-Identifier: MIT
// Every text the window shows, in one table: its menus and controls, the
// status line, the message boxes, the preview, the settings dialog and the
// list of files that did not convert. {1}, {2}... stand for what FillText
// puts in. What a conversion reports comes from the message catalogue
// (messages/); the window shows it in Japanese.
#pragma once

#include "messages/Message.h"

#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace torvane::ui {

namespace texts {

// The main window and its menus.
inline constexpr const char* kCaption = "Torvane Ver.1.06";
inline constexpr const char* kFileMenu = "ファイル (&F)";
inline constexpr const char* kSearchFolderItem = "検索フォルダの指定 (&S)";
inline constexpr const char* kFileTypeMenu = "ファイルの種類 (&T)";
inline constexpr std::array<const char*, 4> kFileTypeItems{
    "全てのファイル(*.*) (&0)", "(*.jw?) (&1)", "(*.jww) (&2)", "(*.jws) (&3)"};
inline constexpr const char* kDestinationItem = "保存先フォルダの指定 (&H)";
inline constexpr const char* kExitItem = "終了 (&X)";
inline constexpr const char* kSettingsMenu = "設定 (&S)";
inline constexpr const char* kSettingsItem = "変換設定 (&1)";
inline constexpr const char* kViewMenu = "表示 (&V)";
inline constexpr const char* kPreviewItem = "プレビュー (&P)";

// The strip above the file list, the list and the status bar's controls.
inline constexpr const char* kFileTypeLabel = "ファイルの種類";
inline constexpr std::array<const char*, 4> kFileTypeFilters{"全てのファイル(*.*)", "*.JW?",
                                                             "*.JWW", "*.JWS"};
inline constexpr const char* kSelectAllButton = "全選択";
inline constexpr const char* kSettingsButton = "変換設定";
inline constexpr const char* kDestinationLabel = "保存先フォルダ";
inline constexpr const char* kBrowseButton = "参照";
inline constexpr const char* kConvertButton = "変換";
inline constexpr std::array<const char*, 7> kFileListHeaders{
    "ファイル名", "Bytes", "種類", "Ver", "図面メモ", "更新日時", "属性"};
inline constexpr const char* kBatchProgress = "%v / %m"; // files done / files selected
inline constexpr const char* kStopButton = "中止";

// The folder dialogs.
inline constexpr const char* kSearchFolderTitle = "検索フォルダの指定";
inline constexpr const char* kSearchFolderFilter = "JWW形式ファイル(*.jww);;全てのファイル(*.*)";
inline constexpr const char* kDestinationTitle = "保存先フォルダの指定";

// The status line and the message boxes of the commands.
inline constexpr const char* kChooseSearchFolder = "検索フォルダを指定して下さい。";
inline constexpr const char* kSearchingFolders = "フォルダ検索中です。（ESC:中断）";
inline constexpr const char* kSearchFolderNotReady =
    "検索フォルダのディスクドライブの準備が出来ていません。";
inline constexpr const char* kFolderSearchStopped = "フォルダ検索を中断しました。";
inline constexpr const char* kScanningFolder = "フォルダ「{1}」を検索中(ESC:中断)";
inline constexpr const char* kScanStopped = "検索を中断しました。";
inline constexpr const char* kFilesListed = "{1} Files  パス名「{2}」";
inline constexpr const char* kChooseDrawingFolder =
    "図面の格納されているフォルダを指定して下さい。";
inline constexpr const char* kNoFileList = "ファイル一覧が表示されていません。";
inline constexpr const char* kChooseDestination = "保存先フォルダを指定して下さい。";
inline constexpr const char* kDestinationMissing =
    "指定された保存先フォルダが存在しません。再指定して下さい。";
inline constexpr const char* kSameFolders =
    "保存先フォルダとファイルのフォルダが同じになっています。";
inline constexpr const char* kStartQuestion = "変換を開始します。よろしいですか？";
inline constexpr const char* kBatchCancelled = "変換作業をキャンセルしました。";
inline constexpr const char* kConvertingFile = "「{1}」を変換中です。";
inline constexpr const char* kStopping = "変換中のファイルが終わりしだい中止します。";
inline constexpr const char* kBatchCompleted =
    "変換作業を完了しました。（変換:{1}　欠落:{2}　失敗:{3}）";
inline constexpr const char* kBatchStopped =
    "変換作業を中止しました。（変換:{1}　欠落:{2}　失敗:{3}）";
inline constexpr const char* kUnknownError = "変換中に原因不明のエラーが発生しました。";
inline constexpr const char* kStopAndExitQuestion =
    "変換作業を中止して終了します。よろしいですか？";
inline constexpr const char* kExitQuestion = "終了します。よろしいですか？";

// The message boxes' titles and buttons.
inline constexpr const char* kErrorTitle = "エラー";
inline constexpr const char* kInformationTitle = "情報";
inline constexpr const char* kConfirmationTitle = "確認";
inline constexpr const char* kYesButton = "はい(&Y)";
inline constexpr const char* kNoButton = "いいえ(&N)";

// The preview.
inline constexpr const char* kSourceChoice = "変換前";
inline constexpr const char* kConvertedChoice = "変換後";
inline constexpr const char* kSelectDrawing = "図面を選択して下さい。";
inline constexpr const char* kNotADrawing = "図面ではありません。";
inline constexpr const char* kDxfNotShown = "DXFファイルは表示できません。";
inline constexpr const char* kTooLargeToShow = "大きすぎるため表示しません。";
inline constexpr const char* kCannotShowBecause = "表示できません: {1}";
inline constexpr const char* kCannotShow = "表示できません。";
inline constexpr const char* kShownInPart = "読み込めた部分だけを表示しています。";

// The settings dialog "変換設定": title, pages and buttons.
inline constexpr const char* kSettingsTitle = "変換設定";
inline constexpr const char* kVersionPage = "バージョン指定(&V)";
inline constexpr const char* kImagePage = "画像展開(&I)";
inline constexpr const char* kOkButton = "ＯＫ (&Y)";
inline constexpr const char* kCancelButton = "キャンセル (&N)";
// Its version page.
inline constexpr const char* kAboutTorvane =
    "◆本ソフトは、Jw_cad 7.00形式データを旧バージョンに変換する為のソフトです。";
inline constexpr const char* kVersionLabel = "保存バージョン：";
inline constexpr std::array<const char*, 4> kVersionItems{"Ver.6.00形式", "Ver.4.20形式",
                                                          "Ver.3.51形式", "Ver.3.00形式"};
inline constexpr const char* kDxfItem = "DXF形式"; // after the versions
inline constexpr const char* kDxfUnitsLabel = "DXFの単位：";
// Real-world millimetres (paper millimetres times the layer group's scale), then paper ones.
inline constexpr std::array<const char*, 2> kDxfUnits{"実寸 (mm)", "図寸 (mm)"};
inline constexpr const char* kImageTextNote = "＊画像同梱文字列を通常の画像文字列に変更します。";
inline constexpr const char* kImageFilesNote =
    "＊同梱された画像を取り出して保存先に画像ファイルを作成します。(JWW形式)";
inline constexpr const char* kUnpackNote = "（圧縮されている場合は自動的に解凍を行います）";
inline constexpr const char* kSameNameNote =
    "※同じ名前の別のファイルがある場合は上書きせず「名前(2).拡張子」で保存します。";
inline constexpr const char* kSxfDimensionNote =
    "※Ver.3.51/3.00保存時、SXF対応拡張寸法は分解されます（寸法基点は仮点化）";
inline constexpr const char* kSxfAttributeNote =
    "SXF対応拡張線色・線種は、通常線色・線種に置き換えます";
inline constexpr const char* kUserDefinedNote =
    "（ユーザー定義線色は線色２、ユーザー定義線種は実線になります）";
inline constexpr const char* kDxfNote =
    "※DXF形式はR2000形式の「名前.dxf」で保存し、画像はその横に取り出します";
inline constexpr const char* kDxfUnitsNote =
    "実寸は縮尺を掛けた寸法、図寸は用紙上の寸法（文字・寸法値はどちらも同じ）";
// Its image page.
inline constexpr const char* kConvertImages = "画像同梱BMPファイルを他形式に変換する";
inline constexpr const char* kDeleteExtracted =
    "他形式に変換する際、展開した元の画像ファイルを削除する";
inline constexpr const char* kImageFormatLabel = "変換先の画像ファイル形式：";
inline constexpr std::array<const char*, 6> kImageFormats{
    "同梱前と同じ画像形式", "BMP形式", "GIF形式", "PNG形式", "JPEG形式", "TIFF形式"};
inline constexpr const char* kColourChangeGroup = "減色・増色設定(&G)";
inline constexpr std::array<const char*, 6> kColourChanges{"変更しない", "モノクロ", "16色",
                                                           "256色",      "64K色",    "24bit色"};
inline constexpr const char* kColourCountNote = "※各形式で扱える色数は異なります";
inline constexpr const char* kDither = "減色時、ディザリングを行う";
inline constexpr const char* kThresholdLabel = "モノクロ化のしきい値";
inline constexpr const char* kBmpModeGroup = "BMP保存時の色モード(&B)";
inline constexpr std::array<const char*, 7> kBmpModes{"変更無し", "モノクロ", "16色",   "256色",
                                                      "64K色",    "24bit色",  "32bit色"};
inline constexpr const char* kJpegGroup = "JPEG保存時設定(&J)";
inline constexpr const char* kQualityLabel = "圧縮品質";
inline constexpr const char* kCoarse = "0:粗";
inline constexpr const char* kFine = "100:綺麗";
inline constexpr const char* kTiffGroup = "TIFF保存時設定(&T)";
inline constexpr std::array<const char*, 7> kTiffCompressions{
    "非圧縮", "CCITT RLE", "GROUP3 1D", "GROUP3 2D", "GROUP4", "PACKBITS", "LZW"};

// The list of files that did not convert, shown after a batch.
inline constexpr const char* kProblemsTitle = "変換できなかったファイル";
inline constexpr const char* kProblemsIntro =
    "{1} 個のファイルを変換できませんでした。理由は次の通りです。";
inline constexpr std::array<const char*, 2> kProblemHeaders{"ファイル名", "理由"};
inline constexpr const char* kCopyButton = "コピー (&C)";
inline constexpr const char* kCloseButton = "閉じる";
// Why a selected file was passed over.
inline constexpr const char* kNotAJwDrawing = "Jw_cad の図面ではありません";
inline constexpr const char* kLegacyDrawing = "JWC・JWK の図面は変換できません";
inline constexpr const char* kOtherExtension = "拡張子が .jww・.jws ではありません";
// A failure without a reason of its own.
inline constexpr const char* kFileNotConverted = "ファイル「{1}」を変換できませんでした。";
inline constexpr const char* kNotConverted = "変換できませんでした。";

// A conversion's reason worded for the list, which names the file beside it:
// the catalogue's text without the file, {1}, {2}... being the message's
// own parameters. Reasons missing here are shown with the catalogue's text.
struct ReasonText {
    messages::MessageId id;
    const char* text;
};
inline constexpr ReasonText kReasonsWithoutFile[] = {
    {messages::MessageId::OldVersion, "旧バージョンデータですので変換しませんでした。"},
    {messages::MessageId::CannotRead, "読み込めません: {2}"},
    {messages::MessageId::Damaged,
     "壊れていますので変換しませんでした: {2} バイト目で読み込みが止まりました: {3}"},
    {messages::MessageId::DestinationIsSource,
     "変換しませんでした: 「{2}」は変換元のファイル「{3}」です。"},
    {messages::MessageId::WrittenByThisRun,
     "変換しませんでした: 「{2}」はこの変換で「{3}」から書き込んだファイルです。"},
    {messages::MessageId::BackupFailed,
     "バックアップを作成できませんでしたので変換しませんでした: {2}"},
    {messages::MessageId::WriteFailed, "書き込めませんでした: {2}"},
    {messages::MessageId::WriteNotFinished,
     "書き込めませんでした: ファイルを完成できませんでした: {2}"},
    {messages::MessageId::CannotStageImages,
     "書き込めませんでした: 変換先フォルダにファイルを作成できません: {2}"},
};

} // namespace texts

// `pattern` with {1}, {2}... replaced by the arguments; a placeholder
// without its argument stays as it is.
std::string FillText(std::string_view pattern, std::span<const std::string> args);
std::string FillText(std::string_view pattern, std::initializer_list<std::string> args);
QString FillText(const char* pattern, std::initializer_list<QString> args);

// The items of a list or a group of choices.
QStringList TextList(std::span<const char* const> items);

} // namespace torvane::ui
