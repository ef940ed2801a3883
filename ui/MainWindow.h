// SPDX-License-Identifier: MIT
// The main window: folder tree on the left, the file list with the
// conversion controls on the right, menus and a one-line status bar. The
// handlers are named for what they do; their bodies live in files by job: start-up and shut-down
// here, the folder tree in MainWindowTree.cpp, the file list in MainWindowList.cpp and the batch
// conversion in MainWindowBatch.cpp. The batch runs on a thread of its own (BatchRun); while it
// runs, every control that could start or change something is disabled.
#pragma once

#include "document/Document.h"
#include "document/JwsDocument.h"
#include "formats/legacy/LegacyMemo.h"
#include "images/ImageTools.h"
#include "settings/Settings.h"
#include "ui/Dialogs.h"
#include "ui/FileList.h"
#include "ui/FolderTree.h"
#include "ui/MainWindowLayout.h"

#include <QMainWindow>

#include <filesystem>
#include <memory>
#include <string>

namespace torvane::ui {

class SettingsDialog;
class BatchRun;
struct BatchEnd;
struct BatchWork;

class MainWindow : public QMainWindow {
public:
    // `settingsFile` is read when the window is first shown (just before it
    // appears) and written when it closes.
    MainWindow(Dialogs& dialogs, std::filesystem::path settingsFile, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up and shut-down.
    void restoreOnFirstShow();
    void saveOnClose();
    void placeSearchPaneControls();
    void openSettingsDialog();      // "変換設定": the settings dialog
    void chooseDestinationFolder(); // "参照": the destination folder
    void exitProgram();
    // Opens at a path given on the command line: a folder becomes the search
    // folder; a file's folder does, it is listed and the file's row selected.
    void openAtPath(const std::string& path);

    // Folder tree.
    void chooseSearchFolder();
    void buildFolderTree();
    // A click on a node, or beside the nodes: lists the selected folder.
    void listClickedFolder();

    // File list.
    void scanFolder(const std::string& folder);
    std::string versionText(const std::filesystem::path& path);
    std::string memoText(const std::filesystem::path& path);
    // The list repaints its header cell (column, row) = (1, 0) whenever the
    // size column is resized or a scan ends; the sizes are re-padded then.
    void repadSizesOnRepaint(int column, int row);
    // A press on the header cell of `column`: sorts by it, or scans the
    // folder again for "属性"; nothing while the list is not shown.
    void sortByClickedColumn(int column);
    void openClickedFile();
    void selectAllRows(); // "全選択"
    void applyFileTypeFilter();
    // A "ファイル種類" menu item: selects filter `index` and lists the folder again.
    void chooseFileType(int index);

    // Batch conversion ("変換"): the refusals and the question here; the
    // conversion itself goes on after the call returns, until batchRunning()
    // is false.
    void convertSelectedFiles();
    void stopBatch(); // "中止": the batch ends after the file being converted
    bool batchRunning() const { return batch_ != nullptr; }

    // Preview of the selected drawing (MainWindowPreview.cpp).
    void previewSelectedFile();

    // What the handlers work on; tests look at it through these.
    const MainWindowWidgets& widgets() const { return w_; }
    FolderTree& folderTree() { return tree_; }
    FileList& fileList() { return list_; }
    Settings& settings() { return settings_; }
    SettingsDialog& settingsDialog() { return *settingsDialog_; }
    const std::string& searchFolder() const { return searchFolder_; }
    QString statusText() const;

protected:
    void setVisible(bool visible) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wireControls();
    // The status line shows `text` and is repainted at once.
    void showStatus(const QString& text);
    // The default beep and a message box with an OK button; the status line
    // repeats the text when `alsoStatus`.
    void refuse(MessageKind kind, const QString& text, bool alsoStatus);
    // The selected tree node's folder, or nothing when no node is selected.
    std::optional<std::string> selectedFolder() const;
    void applyGeometry();
    // Once the window manager has framed the window: its frame moved and,
    // when it must, shrunk onto the screens.
    void fitFrameOnScreens();
    WindowGeometry currentGeometry() const;
    void resetDocuments();
    void wirePreview();
    void restorePreview();
    void savePreview() const;
    // Closing during a batch: true when the window may close now. On Yes to
    // the question, the batch stops and the window closes once it has.
    bool askToStopBatchAndClose();
    void startBatch(BatchWork work);
    void showBatchRow(size_t row, const std::string& fileName);
    void finishBatch(BatchEnd& end);
    // Disables, while a batch runs, everything that could start something or
    // change what the batch works with; shows the progress and "中止".
    void setBatchControls(bool running);

    Dialogs& dialogs_;
    std::filesystem::path settingsFile_;
    MainWindowWidgets w_;
    FolderTree tree_;
    FileList list_;
    std::unique_ptr<SettingsDialog> settingsDialog_;

    Settings settings_;
    WindowGeometry geometry_;
    std::string searchFolder_;

    // What the probes of the file list fill (a batch has documents of its own).
    JwwDocument jww_;
    JwsDocument jws_;
    LegacyMemo jwcMemo_;
    LegacyMemo jwkMemo_;
    // Re-encodes extracted images; the image library is loaded for the first
    // one. Each batch takes it and hands it back.
    OnDemandReencoder reencoder_;

    bool formShown_ = false;
    bool formClosed_ = false;
    bool building_ = false;        // a tree build is processing events
    bool closeAfterBuild_ = false; // the window was closed during a build
    bool framePending_ = false;    // shown, the frame not yet fitted onto the screens

    std::unique_ptr<BatchRun> batch_; // while a batch runs
    bool closeAfterBatch_ = false;    // the window closes when the batch has stopped
};

} // namespace torvane::ui
