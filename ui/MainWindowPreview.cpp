// SPDX-License-Identifier: MIT
// The main window's preview pane: what it shows, and its width and visibility
// kept in the settings file.
#include "settings/PreviewSettings.h"
#include "ui/BatchConversion.h"
#include "ui/MainWindow.h"
#include "ui/PathText.h"
#include "ui/PreviewPane.h"

namespace torvane::ui {
namespace {

// A preview this wide when the settings file says nothing.
constexpr int kDefaultPreviewWidth = 260;

} // namespace

void MainWindow::wirePreview() {
    // Any change of the current cell, including one made by a scan or a sort, previews that row
    // again.
    connect(w_.grid, &QTableWidget::currentCellChanged, this, [this] { previewSelectedFile(); });
    connect(w_.previewItem, &QAction::toggled, w_.preview, &QWidget::setVisible);
}

void MainWindow::previewSelectedFile() {
    const std::optional<std::string> folder = selectedFolder();
    const int row = w_.grid->currentRow();
    const std::string name = list_.shown() && row >= 0 ? list_.FileName(row) : std::string();
    // The pane is cleared when no folder is selected, the list is not shown, there is no current
    // row or the row has no file name.
    if (!folder || name.empty()) {
        w_.preview->clear();
        return;
    }
    const std::string source = *folder + name;
    const std::string destination = ToBytes(w_.destinationBox->text());
    // An empty destination passes an empty path, so the pane gets no converted file to show.
    w_.preview->showDrawing(source, destination.empty()
                                        ? std::filesystem::path()
                                        : ConvertedPath(source, destination, settings_));
}

void MainWindow::restorePreview() {
    const PreviewSettings preview = LoadPreviewSettings(settingsFile_);
    w_.previewItem->setChecked(preview.visible);
    w_.preview->setVisible(preview.visible);
    const int width = preview.width > 0 ? preview.width : kDefaultPreviewWidth;
    w_.preview->setRememberedWidth(width);
    const int total = w_.previewSplitter->width();
    // The list takes what the preview leaves: a 900-pixel splitter and a width of 260 give 640 and
    // 260. The list is kept at 1 pixel or more when the splitter is narrower than the preview.
    w_.previewSplitter->setSizes({std::max(1, total - width), width});
}

void MainWindow::savePreview() const {
    PreviewSettings preview;
    preview.visible = w_.previewItem->isChecked();
    // The saved width is the remembered width, which may differ from what the pane measures now.
    preview.width = w_.preview->rememberedWidth();
    SavePreviewSettings(settingsFile_, preview);
}

} // namespace torvane::ui
