// SPDX-License-Identifier: MIT
// The main window's batch command "変換": its refusals, the confirmation and
// the conversion of the selected rows.
#include "conversion/ConversionSteps.h"
#include "conversion/RunLedger.h"
#include "images/ImageTools.h"
#include "ui/BatchConversion.h"
#include "ui/BatchProblemsDialog.h"
#include "ui/MainWindow.h"
#include "ui/PathText.h"
#include "ui/PreviewPane.h"

#include <exception>
#include <filesystem>
#include <vector>

namespace torvane::ui {

void MainWindow::convertSelectedFiles() {
    if (!tree_.ready()) {
        refuse(MessageKind::Error, "検索フォルダを指定して下さい。", true);
        return;
    }
    if (!list_.shown()) {
        refuse(MessageKind::Error, "ファイル一覧が表示されていません。", false);
        return;
    }
    const std::string destination = ToBytes(w_.destinationBox->text());
    if (destination.empty()) {
        refuse(MessageKind::Confirmation, "保存先フォルダを指定して下さい。", false);
        return;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(destination, ec)) {
        refuse(MessageKind::Confirmation,
               "指定された保存先フォルダが存在しません。再指定して下さい。", false);
        return;
    }
    const std::optional<std::string> source = selectedFolder();
    if (!source) {
        // The list's folder is no longer selected in the tree: nothing says
        // where its files are.
        refuse(MessageKind::Error, "検索フォルダを指定して下さい。", true);
        return;
    }
    // The same folder by identity: another spelling or a symbolic link to the
    // source folder would let the outputs replace their sources.
    if (destination == *source || SameFile(destination, *source)) {
        refuse(MessageKind::Confirmation,
               "保存先フォルダとファイルのフォルダが同じになっています。", false);
        return;
    }
    if (dialogs_.showMessage(MessageKind::Confirmation, MessageButtons::YesNo,
                             "変換を開始します。よろしいですか？") != MessageAnswer::Yes) {
        showStatus("変換作業をキャンセルしました。");
        return;
    }

    std::vector<BatchRow> rows;
    if (const auto range = list_.SelectedRows()) {
        for (int r = range->first; r <= range->second; ++r)
            rows.push_back({list_.FileName(r), list_.CellText(r, kVersionColumn).toStdString()});
    }
    // The destination box always holds destinationFolder, so the conversions write where
    // the box says. Re-encoding may change imageFormat in the record (only BMP and
    // JPEG are written), and the later files of the batch follow that.
    ConversionJob job{settings_,
                      jww_,
                      [this](const std::string& text) { showStatus(QString::fromStdString(text)); },
                      [this](const std::filesystem::path& image, ImageReport& report) {
                          reencoder_.reencode(image, settings_, report);
                      },
                      jws_,
                      LoadsAsBitmapOnDemand};
    RunLedger ledger; // one per batch
    job.ledger = &ledger;
    std::vector<BatchProblem> problems;
    try {
        const BatchCounts counts = ConvertRows(rows, *source, destination, job, &problems);
        showStatus(QString::fromStdString(CompletionText(counts)));
    } catch (const DataError& error) {
        // The window has always shown this error in English.
        dialogs_.showMessage(
            MessageKind::Error, MessageButtons::Ok,
            QString::fromStdString(messages::Text(conversion::ImageDataErrorMessage(error),
                                                  messages::Language::English)));
    } catch (const std::exception& error) {
        // Ends the batch; the status line keeps the conversion's last text.
        dialogs_.showMessage(MessageKind::Error, MessageButtons::Ok,
                             QString::fromStdString(error.what()));
    }
    w_.preview->refresh(); // the converted drawing can be shown now
    ShowBatchProblems(dialogs_, problems, this);
}

} // namespace torvane::ui
