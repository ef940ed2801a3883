// The main window: folder tree on the left, the file list with the
// conversion controls on the right, menus and a one-line status bar. The
// handlers keep the names of their control and event (Button4Click, ...);
// their bodies live in files by job: start-up and shut-down here, the folder
// tree in MainWindowTree.cpp, the file list in MainWindowList.cpp and the
// batch conversion in MainWindowBatch.cpp.
#pragma once

#include "core/Document.h"
#include "core/JwsDocument.h"
#include "formats/legacy/LegacyMemo.h"
#include "images/ImgConvert.h"
#include "settings/UnitVal.h"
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

inline constexpr const char* kMainWindowCaption = "Torvane Ver.1.06";

class MainWindow : public QMainWindow {
public:
    // `settingsFile` is read when the window is first shown and written when
    // it closes.
    MainWindow(Dialogs& dialogs, std::filesystem::path settingsFile, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up and shut-down.
    void FormShow();
    void FormClose();
    void Panel1Resize();
    void Button1Click(); // "変換設定": the settings dialog
    void Button3Click(); // "参照": the destination folder
    void MnuExitClick();

    // Folder tree.
    void MnuFileSFolderClick();
    void BuildFolderTree();
    void TreeView1Click();

    // File list.
    void ScanFolder(const std::string& folder);
    std::string VersionText(const std::filesystem::path& path);
    std::string MemoText(const std::filesystem::path& path);
    // The list repaints its header cell (column, row) = (1, 0) whenever the
    // size column is resized or a scan ends; the sizes are re-padded then.
    void StringGrid1DrawCell(int column, int row);
    // A press at (x, y) in the list's header, y below its height.
    void StringGrid1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void StringGrid1DblClick();
    void Button2Click(); // "全選択"
    void ComboBox1Change();
    void MnuFileType0Click() { MnuFileTypeClick(0); }
    void MnuFileType1Click() { MnuFileTypeClick(1); }
    void MnuFileType2Click() { MnuFileTypeClick(2); }
    void MnuFileType3Click() { MnuFileTypeClick(3); }

    // Batch conversion ("変換").
    void Button4Click();

    // What the handlers work on; tests look at it through these.
    const MainWindowWidgets& widgets() const { return w_; }
    FolderTree& folderTree() { return tree_; }
    FileList& fileList() { return list_; }
    Settings& settings() { return settings_; }
    SettingsDialog& settingsDialog() { return *settingsDialog_; }
    const std::string& searchFolder() const { return searchFolder_; }
    QString statusText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wireControls();
    // The status line shows `text` and is repainted at once.
    void showStatus(const QString& text);
    // The default beep and a message box with an OK button; the status line
    // repeats the text when `alsoStatus`.
    void refuse(MessageKind kind, const QString& text, bool alsoStatus);
    void MnuFileTypeClick(int index);
    // The selected tree node's folder, or nothing when no node is selected.
    std::optional<std::string> selectedFolder() const;
    void applyGeometry();
    WindowGeometry currentGeometry() const;
    void resetDocuments();

    Dialogs& dialogs_;
    std::filesystem::path settingsFile_;
    MainWindowWidgets w_;
    FolderTree tree_;
    FileList list_;
    std::unique_ptr<SettingsDialog> settingsDialog_;

    Settings settings_;
    WindowGeometry geometry_;
    std::string searchFolder_;

    // What the probes of the file list and the conversions fill.
    JwwDocument jww_;
    JwsDocument jws_;
    LegacyMemo jwcMemo_;
    LegacyMemo jwkMemo_;
    // The image library's state for re-encoding extracted images.
    CurrentImage currentImage_;

    bool formShown_ = false;
    bool formClosed_ = false;
    bool building_ = false;        // a tree build is processing events
    bool closeAfterBuild_ = false; // the window was closed during a build
};

} // namespace torvane::ui
