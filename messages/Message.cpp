// SPDX-License-Identifier: MIT
#include "messages/Message.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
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
    {JobsVariableUnusable, "error: {1}={2} is not a number of workers from 1 to {3}",
     "エラー: {1}={2} は 1 から {3} までの作業の数ではありません。"},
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

    // The English text of SystemError is the system's own (strerror).
    {SystemError, "error {1}", "システムのエラー（番号 {1}）"},
    {IsAFolder, "is a folder", "フォルダです"},
    {NotARegularFile, "not a regular file", "通常のファイルではありません"},
    {NoSuchFile, "no such file", "ファイルがありません"},
    {OutOfMemory, "out of memory", "メモリが足りません"},

    {UnexpectedEnd, "unexpected end of file", "ファイルが途中で終わっています"},
    {ReadError, "read error: {1}", "読み込みエラー: {1}"},
    {RepeatedUnicodeMarker, "damaged string length (repeated Unicode marker)",
     "文字列の長さが壊れています（Unicode の印が重なっています）"},
    {StringPastEnd, "string of {1} bytes runs past the end of the file",
     "{1} バイトの文字列がファイルの終わりを越えています"},
    {ClassNameTooLong, "class name of {1} bytes is too long", "{1} バイトのクラス名は長すぎます"},
    {BlockDefinitionsTooLarge,
     "block definitions need more memory than a drawing of {1} bytes may take",
     "ブロック定義に {1} バイトの図面で使えるより多くのメモリが要ります"},
    {ImageListTooLarge, "the image list needs more memory than a drawing of {1} bytes may take",
     "画像の一覧に {1} バイトの図面で使えるより多くのメモリが要ります"},
    {NegativeImageSize, "negative image size {1}", "画像の大きさが負の数です: {1}"},
    {VersionTooOld, "version {1} is older than {2}", "バージョン {1} は {2} より古い形式です"},
    {InHeaderSection, "{1} in the header ({2})", "{1}（ヘッダーの{2}）"},
    {InFigureHeader, "{1} in the header", "{1}（ヘッダー）"},
    {InEntity, "{1} in entity {2} of {3}", "{1}（{3} 個中 {2} 個目の要素）"},
    {InEntityCount, "{1} in the entity count", "{1}（要素の数）"},
    {InBlockDefinitionCount, "{1} in the block-definition count", "{1}（ブロック定義の数）"},
    {InBlockDefinition, "{1} of block definition {2} of {3}",
     "{1}（{3} 個中 {2} 個目のブロック定義）"},
    {InEmbeddedImage, "{1} in embedded image {2} of {3}", "{1}（{3} 個中 {2} 個目の埋め込み画像）"},
    {SectionSignature, "signature", "識別子"},
    {SectionVersion, "version", "バージョン"},
    {SectionMemo, "memo", "図面メモ"},
    {SectionPaperAndLayers, "paper and layers", "用紙とレイヤ"},
    {SectionReservedValues, "reserved values", "予備の値"},
    {SectionDimensionSettings, "dimension settings", "寸法設定"},
    {SectionPrintAndGrid, "print and grid", "印刷とグリッド"},
    {SectionLayerNames, "layer names", "レイヤ名"},
    {SectionShadowStudy, "shadow study", "日影図"},
    {SectionViews, "views", "表示範囲"},
    {SectionMarkJumps, "mark jumps", "マークジャンプ"},
    {SectionMultiLinesAndScreenPens, "multi-lines and screen pens", "複線と画面の線"},
    {SectionPrintPens, "print pens", "印刷の線"},
    {SectionLineTypes, "line types", "線種"},
    {SectionRandomAndDoubleLines, "random and double-length lines", "ランダム線と倍長線種"},
    {SectionPrintOptions, "print options", "印刷設定"},
    {SectionExtendedColours, "extended colours", "拡張線色"},
    {SectionExtendedLineTypes, "extended line types", "拡張線種"},
    {SectionTextTypes, "text types", "文字種"},
    {SectionTextSettings, "text settings", "文字の設定"},

    {WriteError, "write failed: {1}", "書き込みエラー: {1}"},
    {TooManyEntities, "too many entities for the format", "要素が多すぎてこの形式では書けません"},
    {TooManyBlockDefinitions, "too many block definitions for the format",
     "ブロック定義が多すぎてこの形式では書けません"},
    {StringTooLong, "string too long for the archive", "文字列が長すぎて書けません"},
    {CannotCreateInFolder, "cannot create a file in the destination folder: {1}",
     "変換先フォルダにファイルを作成できません: {1}"},
    {CannotFinishFile, "cannot finish the file: {1}", "ファイルを完成できませんでした: {1}"},
    {NoTables, "the document has no tables (was it cleared?)",
     "図面の設定の表がありません（図面が消去されています）"},
    {NoLayerGroups, "the figure has no layer groups (was it cleared?)",
     "図形のレイヤグループがありません（図形が消去されています）"},
    {NotScanned, "the drawing was not scanned", "図面を先に調べていません"},
    {CannotOpenAgain, "cannot open the drawing again: {1}", "図面をもう一度開けません: {1}"},
    {CannotCreateFile, "Cannot create file '{1}': {2}", "ファイル「{1}」を作成できません: {2}"},
    {FileFailed, "{1}: {2}", "「{1}」: {2}"},
    {DrawingChanged, "the drawing changed while it was being converted ({1})",
     "変換中に図面が変わりました（{1}）"},
    {ChangedEntityList, "an entity list holds other entities", "要素の一覧の中身が違います"},
    {ChangedEntityCount, "its entity count", "要素の数"},
    {ChangedBlockDefinitionCount, "its block-definition count", "ブロック定義の数"},
    {ChangedBlockEntityCount, "the entity count of a block definition", "ブロック定義の要素の数"},
    {ChangedSize, "its size", "ファイルの大きさ"},
    {StoppedAtByte, "{1} at byte {2}", "{2} バイト目で{1}"},

    {Decompression, "decompression", "解凍"},
    {CannotStartDecompression, "cannot start decompression", "解凍を始められません"},
    {GzipHeaderTooShort, "too short for a gzip header", "gzip のヘッダーより短いデータです"},
    {NotGzip, "not a gzip file", "gzip 形式ではありません"},
    {UnknownCompressionMethod, "unknown compression method {1}", "知らない圧縮方式です: {1}"},
    {ReservedGzipFlags, "reserved header flags set", "ヘッダーに予約済みのフラグがあります"},
    {CannotReadGzipHeader, "cannot read the gzip header", "gzip のヘッダーを読めません"},
    {DamagedCompressedData, "damaged data", "データが壊れています"},
    {CompressedDataEnds, "unexpected end of the compressed data",
     "圧縮データが途中で終わっています"},
    {DecompressedTooLarge, "decompressed data larger than {1} bytes",
     "解凍したデータが {1} バイトを超えます"},
    {ZlibError, "{1}", "圧縮データが壊れています"},
    {LibraryText, "{1}", "{1}"},

    {ImageNameUnusable, "name without .gz not usable", ".gz を除いた名前が使えません"},
    {ImageTooSmall, "too small for its type", "画像の形式に対して小さすぎます"},
    {ImageNotABitmap, "not a readable bitmap", "読めるビットマップではありません"},
    {CompressedOriginal, "compressed original", "圧縮されていた元のファイルです"},
    {NoFormatSuffix, "no format suffix in its name", "名前に形式を示す部分がありません"},
    {ImageLibraryNotLoaded, "image library not loaded", "画像ライブラリを読み込めません"},
    {ImageNotLoadable, "cannot be loaded as an image", "画像として読み込めません"},
    {ImageNotWritten, "could not write {1}", "「{1}」を書き込めませんでした"},
    {SavedAsJpeg, "JPEG, quality {1}", "JPEG、品質 {1}"},
    {SavedAsBmp, "BMP, {1} bits per pixel", "BMP、1 画素 {1} ビット"},
    {ReplacedByReencoded, "replaced by its re-encoded file",
     "変換後の画像ファイルに置き換えました"},
    {NoFreeImageName, "no free name in the destination folder",
     "変換先フォルダに使える名前がありません"},
    {SameBytesAsImageFor, "same bytes as the image written for {1}", "「{1}」の画像と同じ内容です"},
    {SameBytesAsFileThere, "same bytes as the file already there",
     "既にあるファイルと同じ内容です"},
    {ImageNameTaken, "the name {1} was taken", "「{1}」という名前は使われていました"},

    {SettingsForeignLine,
     "not a settings file (line {1} is neither a section, a key nor a comment)",
     "設定ファイルではありません（{1} 行目はセクションでもキーでもコメントでもありません）"},
    {NotASettingsFile, "not a settings file", "設定ファイルではありません"},
    {FileTooLarge, "larger than {1} bytes", "{1} バイトより大きいファイルです"},

    {DrawnAsFarAsRead, "read stopped at byte {1}: {2}",
     "{1} バイト目で読み込みが止まりました: {2}"},
    {CannotBeRead, "cannot be read: {1}", "読み込めません: {1}"},

    {ImageLine, "image {1}: {2}", "画像「{1}」: {2}"},
    {ImageLineWithReason, "image {1}: {2} ({3})", "画像「{1}」: {2}（{3}）"},
    {ImageWrittenAs, "written {1}", "「{1}」に書き出しました"},
    {ImageDecompressedAs, "decompressed {1}", "「{1}」に解凍しました"},
    {ImageRenamedTo, "renamed {1}", "「{1}」に名前を変えました"},
    {ImageKeptAs, "kept {1}", "「{1}」のままにしました"},
    {ImageRemovedFile, "removed {1}", "「{1}」を削除しました"},
    {ImageReencodedAs, "re-encoded {1}", "「{1}」に変換しました"},
    {ImageSharedAs, "shared {1}", "「{1}」を共有しました"},

    {InfoFormat, "format: {1}, version {2}", "形式: {1}、バージョン {2}"},
    {JwwDrawing, "JWW drawing", "JWW 図面"},
    {JwsFigure, "JWS figure", "JWS 図形"},
    {InfoMemo, "memo: {1}", "図面メモ: {1}"},
    {InfoReadComplete, "read: complete ({1} of {2} bytes)",
     "読み込み: 完了（{2} バイト中 {1} バイト）"},
    {InfoReadCompleteBeforeEnd,
     "read: complete ({1} of {2} bytes; bytes after the end not read: {3})",
     "読み込み: 完了（{2} バイト中 {1} バイト、図面の終わりの後の {3} バイトは読んでいません）"},
    {InfoReadStopped, "read: stopped at byte {1}: {2}",
     "読み込み: {1} バイト目で止まりました: {2}"},
    {InfoEntities, "entities: {1} ({2} in the file)", "要素: {1}（ファイル上は {2} 個）"},
    {InfoBlockDefinitions, "block definitions: {1}", "ブロック定義: {1}"},
    {InfoBlockDefinition, "#{1} \"{2}\": {3}", "#{1}「{2}」: {3}"},
    {InfoImages, "images: {1}", "画像: {1}"},
    {InfoImage, "{1} ({2} bytes)", "{1}（{2} バイト）"},
    {InfoReplacedCharacters, "replaced characters: {1} (no CP932 form, written as '?')",
     "置き換えた文字: {1}（CP932 で表せないため「?」にしました）"},
    {KindCount, "{1} {2}", "{1} {2} 個"},
    {ListSeparator, ", ", "、"},
    {KindLine, "line", "線"},
    {KindArc, "arc", "円弧"},
    {KindPoint, "point", "点"},
    {KindText, "text", "文字"},
    {KindDimension, "dimension", "寸法"},
    {KindSolid, "solid", "ソリッド"},
    {KindBlock, "block", "ブロック"},
    {NotJwCadFile, "not a Jw_cad drawing or figure", "Jw_cad の図面でも図形でもありません"},

    {RenderOutputKind, "error: the output file {1} must end in .svg, .png or .pdf",
     "エラー: 出力ファイル「{1}」の拡張子は .svg、.png、.pdf のどれかにしてください。"},
    {RenderFailed, "error: {1}: {2}", "エラー: {1}: {2}"},
    {Drawn, "{1}: drawn into {2}", "{1}: 「{2}」に描きました。"},
    {DrawnInPart, "warning: {1}: drawn as far as it was read ({2})",
     "警告: {1}: 読み込めたところまで描きました（{2}）"},
    {CannotWrite, "cannot write {1}", "「{1}」を書き込めませんでした"},
    {RasteriserMissing, "the SVG rasteriser cannot be loaded: {1}",
     "SVG を画像にする部品を読み込めません: {1}"},
    {EmptyPicture, "cannot encode an empty picture", "空の画像は書き出せません"},

    {VisualCheckImpossible, "warning: visual check not possible: {1}",
     "警告: 見た目の確認ができません: {1}"},
    {VisualCheckDiffers, "visual check: {1} of the drawn pixels differ",
     "見た目の確認: 描かれた画素の {1} が違います"},
    {VisualCheckWarns,
     "visual check: {1} of the drawn pixels differ (warning: the written drawing does not look "
     "like its source)",
     "見た目の確認: 描かれた画素の {1} が違います（警告: 書いた図面は元の図面と見た目が違います）"},

    {UnknownCommand, "torvane-cli: unknown command: {1}", "torvane-cli: 知らないコマンドです: {1}"},
    {CommandRequired, "torvane-cli: a command is required",
     "torvane-cli: コマンドを指定してください。"},
    {SeeHelp, "Run with --help for more information.",
     "詳しくは --help を付けて実行してください。"},
    {OptionRequired, "{1} is required", "{1} を指定してください。"},
    {NotAChoice, "{1} not in {{2}}", "「{1}」は使えません（{2} のどれかです）"},
    {NotInRange, "Value {1} not in range {2} to {3}", "「{1}」は範囲外です（{2} から {3} まで）"},
    {ArgumentsNotExpected, "The following arguments were not expected: {1}", "余分な引数です: {1}"},
    {OptionError, "{1}", "オプションの誤りです: {1}"},
};

// The system's errors in Japanese, in the words the catalogue uses
// elsewhere ("フォルダ" for a directory); others are named by their number.
constexpr SystemErrorEntry kSystemErrors[] = {
    {EPERM, "操作が許可されていません"},
    {ENOENT, "ファイルやフォルダがありません"},
    {EIO, "入出力エラーです"},
    {ENXIO, "デバイスやアドレスがありません"},
    {EBADF, "ファイル記述子が正しくありません"},
    {EAGAIN, "一時的に使えません"},
    {ENOMEM, "メモリが足りません"},
    {EACCES, "許可がありません"},
    {EBUSY, "使用中です"},
    {EEXIST, "既にあります"},
    {EXDEV, "別の装置へは移せません"},
    {ENODEV, "デバイスがありません"},
    {ENOTDIR, "フォルダではありません"},
    {EISDIR, "フォルダです"},
    {EINVAL, "引数が正しくありません"},
    {ENFILE, "システムで開いているファイルが多すぎます"},
    {EMFILE, "開いているファイルが多すぎます"},
    {ETXTBSY, "実行中のファイルです"},
    {EFBIG, "ファイルが大きすぎます"},
    {ENOSPC, "装置に空きがありません"},
    {EROFS, "読み込み専用のファイルシステムです"},
    {EMLINK, "リンクが多すぎます"},
    {ENAMETOOLONG, "ファイル名が長すぎます"},
    {ENOTEMPTY, "フォルダが空ではありません"},
    {ELOOP, "シンボリックリンクの段数が多すぎます"},
    {EOVERFLOW, "値が大きすぎます"},
    {EDQUOT, "ディスクの使用量の上限を超えました"},
    {ESTALE, "古くなったファイルハンドルです"},
    {EINTR, "割り込まれました"},
    {ENOTSUP, "サポートされていない操作です"},
};

// The error number of a SystemError message; nothing when its parameter is none.
std::optional<int> ErrorNumber(const Message& message) {
    // Gives nothing when the message has no arguments, or when its first argument is a nested
    // message rather than text.
    if (message.args.empty() || message.args[0].message())
        return std::nullopt;
    const std::string& text = message.args[0].text();
    int number = 0;
    // Parses the whole text as a decimal int. "13" gives 13, while "13x", an empty text or a
    // number outside int's range gives nothing.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

// The system's own English text, or the catalogue's Japanese one; empty
// for an error without either.
std::string SystemErrorText(const Message& message, Language language) {
    // English takes the C library's strerror text for the number. Japanese searches kSystemErrors
    // linearly. A number missing from that table gives an empty text, as does a non-numeric
    // argument in either language. Text then falls back to the catalogue's SystemError pattern,
    // which shows the argument as it is.
    const std::optional<int> number = ErrorNumber(message);
    if (number && language == Language::English)
        return std::strerror(*number);
    if (number) {
        for (const SystemErrorEntry& known : kSystemErrors) {
            if (known.number == *number)
                return known.japanese;
        }
    }
    return {};
}

} // namespace

// Both tables are static constexpr arrays, so the returned spans stay valid for the whole program.
std::span<const CatalogueEntry> Catalogue() {
    return kCatalogue;
}

std::span<const SystemErrorEntry> SystemErrors() {
    return kSystemErrors;
}

// Stores the number as decimal text in the only argument, which ErrorNumber parses back when the
// text is made. For example, SystemError(2) holds "2", and English Text gives strerror(2).
Message SystemError(int number) {
    return {MessageId::SystemError, {std::to_string(number)}};
}

// The generic and system categories hold errno values here, so they become SystemError messages
// with translated texts. An error of any other category keeps its own message() text through
// LibraryText. That pattern is "{1}" in both languages, so the text shows unchanged.
Message SystemError(const std::error_code& error) {
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return messages::SystemError(error.value());
    return {MessageId::LibraryText, {error.message()}};
}

// Gives a SystemError message its system or table text first, when there is one. Otherwise it
// looks up the catalogue pattern and fills it. Any language other than Japanese uses the English
// pattern. Nested messages in the arguments are rendered through Fill calling back into Text.
std::string Text(const Message& message, Language language) {
    if (message.id == MessageId::SystemError) {
        if (std::string text = SystemErrorText(message, language); !text.empty())
            return text;
    }
    // Linear search by id; the first matching entry is the one used.
    const auto entry = std::find_if(std::begin(kCatalogue), std::end(kCatalogue),
                                    [&](const CatalogueEntry& e) { return e.id == message.id; });
    // An id with no catalogue entry throws instead of producing an empty or partial text.
    if (entry == std::end(kCatalogue))
        throw std::logic_error("a message without a text");
    return Fill(language == Language::Japanese ? entry->japanese : entry->english, message,
                language);
}

// A placeholder is exactly '{', one character and '}'. The character minus '0' is the 1-based
// argument number, so only {1} to {9} can be reached. An out-of-range number is copied literally,
// whether {0}, a non-digit (which gives a negative or large number) or one past the arguments. For
// example, "{1} not in {{2}}" with "x" and "a, b" gives "x not in {a, b}".
std::string Fill(std::string_view pattern, const Message& message, Language language) {
    std::string text;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const size_t number = i + 2 < pattern.size() && pattern[i] == '{' && pattern[i + 2] == '}'
                                  ? static_cast<size_t>(pattern[i + 1] - '0')
                                  : 0;
        if (number >= 1 && number <= message.args.size()) {
            const Argument& argument = message.args[number - 1];
            // The argument's text is appended to the result, not to the pattern, so braces inside
            // it are never taken as placeholders. A nested message is rendered in the same
            // language.
            text += argument.message() ? Text(*argument.message(), language) : argument.text();
            // Skips the digit and the closing brace; the loop's own increment then moves past the
            // whole placeholder.
            i += 2;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty decides alone. "ja_JP.UTF-8"
// gives Japanese, while a set LC_ALL of "C" gives English even if LANG starts with "ja". When none
// is set, English is used.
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
