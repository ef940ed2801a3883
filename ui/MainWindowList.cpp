// SPDX-License-Identifier: MIT
// The main window's file-list commands: scanning a folder, the version and
// memo columns, header clicks, double-click, select-all and the filter.
#include "report/DrawingColumns.h"
#include "report/FileExtension.h"
#include "ui/EscapeWatch.h"
#include "ui/FilePattern.h"
#include "ui/FileRowText.h"
#include "ui/FolderScan.h"
#include "ui/MainWindow.h"
#include "ui/PathText.h"
#include "ui/WindowTexts.h"

namespace torvane::ui {

// Clears the list, then appends one row per file that the chosen filter lets through; the size
// column is padded to the width the list gives before the scan. Esc stops the scan, and rows
// already added stay listed.
void MainWindow::scanFolder(const std::string& folder) {
    showStatus(FillText(texts::kScanningFolder, {FromBytes(folder)}));
    list_.Clear();
    const int sizeWidth = list_.ScanSizeWidth();
    const auto addRow = [&](const FolderFile& file) {
        // The folder and the name are joined as they are, so the folder must already end with its
        // separator.
        const std::string path = folder + file.name;
        list_.AppendRow(FileRow{file.name, PaddedNumber(file.size, sizeWidth),
                                report::ExtensionText(file.name), versionText(path), memoText(path),
                                ModifiedText(file.modified), AttributeText(file.readOnly)});
    };
    Enumeration end;
    {
        // Only Esc reaches the window until the scan ends.
        EscapeWatch esc(EscapeWatch::OtherInput::Block);
        // Keeps the grid from repainting after every appended row; repainting is turned back on
        // before the watch's scope ends.
        w_.grid->setUpdatesEnabled(false);
        end = ListFiles(
            folder, FilterPattern(w_.fileTypeList->currentIndex()), [&] { return esc.poll(); },
            addRow);
        w_.grid->setUpdatesEnabled(true);
    }
    if (end == Enumeration::Stopped)
        showStatus(texts::kScanStopped);
    else
        showStatus(
            FillText(texts::kFilesListed, {QString::number(list_.FileCount()), FromBytes(folder)}));
    // A folder with no matching file leaves the list not shown, so select-all, convert and
    // double-click refuse until a later scan finds files.
    list_.setShown(list_.FileCount() > 0);
    w_.grid->setCurrentCell(0, kNameColumn);
    // Passes the header cell that the repaint hook answers to, so the sizes are re-padded once for
    // the finished list.
    repadSizesOnRepaint(kSizeColumn, 0);
}

std::string MainWindow::versionText(const std::filesystem::path& path) {
    // Each probe fills the window's own four documents, so every row overwrites what the previous
    // row left in them.
    report::ProbeDocuments docs{jww_, jws_, jwcMemo_, jwkMemo_};
    return report::versionText(docs, path);
}

std::string MainWindow::memoText(const std::filesystem::path& path) {
    report::ProbeDocuments docs{jww_, jws_, jwcMemo_, jwkMemo_};
    return report::memoText(docs, path);
}

void MainWindow::repadSizesOnRepaint(int column, int row) {
    if (column == kSizeColumn && row == 0)
        list_.RepadSizes();
}

void MainWindow::sortByClickedColumn(int column) {
    // The header tells a press beyond the last column as column -1.
    if (!list_.shown() || column < 0 || column >= kFileListColumns)
        return;
    // This column re-scans the selected folder instead of sorting it; with no folder selected,
    // nothing happens.
    if (column == kAttributeColumn) {
        // "属性" does not sort: scanning again restores the file system's order.
        if (const std::optional<std::string> folder = selectedFolder())
            scanFolder(*folder);
        return;
    }
    list_.SortBy(column);
}

void MainWindow::openClickedFile() {
    if (!tree_.ready()) {
        refuse(MessageKind::Error, texts::kChooseSearchFolder, true);
        return;
    }
    if (!list_.shown()) {
        dialogs_.beep();
        showStatus(texts::kChooseDrawingFolder);
        return;
    }
    const std::optional<std::string> folder = selectedFolder();
    // A row of -1 means the grid has no current cell.
    const int row = w_.grid->currentRow();
    if (!folder || row < 0)
        return;
    const std::string name = list_.FileName(row);
    if (!name.empty())
        dialogs_.openWithDefaultProgram(FromBytes(*folder + name));
}

void MainWindow::selectAllRows() {
    if (!tree_.ready())
        refuse(MessageKind::Error, texts::kChooseSearchFolder, true);
    else if (list_.shown())
        list_.SelectAllRows();
    else
        refuse(MessageKind::Error, texts::kNoFileList, false);
}

void MainWindow::applyFileTypeFilter() {
    if (!tree_.ready())
        return;
    if (const std::optional<std::string> folder = selectedFolder())
        scanFolder(*folder);
}

void MainWindow::chooseFileType(int index) {
    w_.fileTypeList->setCurrentIndex(index);
    // The tree is checked first so that a menu choice made before the tree is ready only sets the
    // filter, without the refusal message.
    if (tree_.ready())
        listClickedFolder();
}

} // namespace torvane::ui
