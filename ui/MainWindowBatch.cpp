// SPDX-License-Identifier: MIT
// The main window's batch command "変換": its refusals, the confirmation, the
// conversion of the selected rows on the batch's own thread with its
// progress, "中止", and what the window shows when it ends.
#include "conversion/RunLedger.h"
#include "ui/BatchConversion.h"
#include "ui/BatchProblemsDialog.h"
#include "ui/BatchRun.h"
#include "ui/MainWindow.h"
#include "ui/PathText.h"
#include "ui/PreviewPane.h"
#include "ui/WindowTexts.h"

#include <filesystem>
#include <vector>

namespace torvane::ui {

void MainWindow::convertSelectedFiles() {
    if (batch_)
        return; // one batch at a time; the button is disabled meanwhile
    if (!tree_.ready()) {
        refuse(MessageKind::Error, texts::kChooseSearchFolder, true);
        return;
    }
    if (!list_.shown()) {
        refuse(MessageKind::Error, texts::kNoFileList, false);
        return;
    }
    const std::string destination = ToBytes(w_.destinationBox->text());
    if (destination.empty()) {
        refuse(MessageKind::Confirmation, texts::kChooseDestination, false);
        return;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(destination, ec)) {
        refuse(MessageKind::Confirmation, texts::kDestinationMissing, false);
        return;
    }
    const std::optional<std::string> source = selectedFolder();
    if (!source) {
        // The list's folder is no longer selected in the tree: nothing says
        // where its files are.
        refuse(MessageKind::Error, texts::kChooseSearchFolder, true);
        return;
    }
    // The same folder by identity: another spelling or a symbolic link to the
    // source folder would let the outputs replace their sources.
    if (destination == *source || SameFile(destination, *source)) {
        refuse(MessageKind::Confirmation, texts::kSameFolders, false);
        return;
    }
    if (dialogs_.showMessage(MessageKind::Confirmation, MessageButtons::YesNo,
                             texts::kStartQuestion) != MessageAnswer::Yes) {
        showStatus(texts::kBatchCancelled);
        return;
    }

    std::vector<BatchRow> rows;
    if (const auto range = list_.SelectedRows()) {
        for (int r = range->first; r <= range->second; ++r)
            rows.push_back({list_.FileName(r), list_.CellText(r, kVersionColumn).toStdString()});
    }
    // The destination box always holds destinationFolder, so the conversions
    // write where the box says. The batch works on a copy of the settings and
    // hands it back: re-encoding may change imageFormat (only BMP and JPEG are
    // written), and the later files of the batch and the settings file follow that.
    // A folder read from the settings file may lack its "/": the files still
    // go into it, never beside it.
    startBatch(BatchWork{std::move(rows), *source, WithTrailingSlash(destination), settings_,
                         std::move(reencoder_)});
}

void MainWindow::startBatch(BatchWork work) {
    w_.batchProgress->setRange(0, static_cast<int>(work.rows.size()));
    w_.batchProgress->setValue(0);
    closeAfterBatch_ = false;
    setBatchControls(true);
    BatchEvents events;
    events.rowStarted = [this](size_t row, const std::string& fileName) {
        showBatchRow(row, fileName);
    };
    events.rowDone = [this](size_t rowsDone) {
        w_.batchProgress->setValue(static_cast<int>(rowsDone));
    };
    events.finished = [this](BatchEnd& end) { finishBatch(end); };
    batch_ = std::make_unique<BatchRun>(std::move(work), std::move(events));
}

void MainWindow::showBatchRow(size_t, const std::string& fileName) {
    if (batch_ && batch_->stopRequested())
        return; // the status says that the batch is stopping
    // Painted with the next frame: a batch of small files starts hundreds a second.
    const QString text = FillText(texts::kConvertingFile, {FromBytes(fileName)});
    w_.status->setText(text);
    w_.status->setToolTip(text);
}

void MainWindow::stopBatch() {
    if (!batch_ || batch_->stopRequested())
        return;
    batch_->requestStop();
    w_.stopButton->setEnabled(false);
    showStatus(texts::kStopping);
}

void MainWindow::finishBatch(BatchEnd& end) {
    batch_.reset(); // its thread has ended
    settings_ = std::move(end.work.settings);
    reencoder_ = std::move(end.work.reencoder);
    setBatchControls(false);
    if (!end.error.isEmpty()) {
        // Ends the batch; the status line keeps the name of the file it ended at.
        dialogs_.showMessage(MessageKind::Error, MessageButtons::Ok, end.error);
    } else {
        showStatus(QString::fromStdString(end.stopped ? StoppedText(end.counts)
                                                      : CompletionText(end.counts)));
    }
    w_.preview->refresh(); // the converted drawing can be shown now
    if (closeAfterBatch_) {
        close();
        return;
    }
    ShowBatchProblems(dialogs_, end.problems, this);
}

void MainWindow::setBatchControls(bool running) {
    QWidget* const controls[] = {
        w_.convertButton,  w_.grid,         w_.tree,           w_.searchFolderBox,
        w_.destinationBox, w_.browseButton, w_.settingsButton, w_.selectAllButton,
        w_.fileTypeList,   w_.preview};
    for (QWidget* control : controls)
        control->setEnabled(!running);
    for (QAction* item : {w_.searchFolderItem, w_.destinationItem, w_.settingsItem})
        item->setEnabled(!running);
    for (QAction* item : w_.fileTypeItems)
        item->setEnabled(!running);
    w_.batchProgress->setVisible(running);
    w_.stopButton->setVisible(running);
    w_.stopButton->setEnabled(running);
}

} // namespace torvane::ui
