// SPDX-License-Identifier: MIT
// The controls of the main window, created and placed at their design
// positions: menus, the left pane with the search folder and the folder tree,
// the top strip of the right part, the file list and the status line.
#pragma once

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>

#include <array>

namespace torvane::ui {
class PreviewPane;
}

namespace torvane::ui {

inline constexpr int kSearchFolderBoxHeight = 20;

struct MainWindowWidgets {
    QSplitter* splitter = nullptr;
    QWidget* leftPane = nullptr;
    QLineEdit* searchFolderBox = nullptr;
    QTreeWidget* tree = nullptr;
    QComboBox* fileTypeList = nullptr;
    QPushButton* selectAllButton = nullptr; // "全選択"
    QPushButton* settingsButton = nullptr;  // "変換設定"
    QLineEdit* destinationBox = nullptr;
    QPushButton* browseButton = nullptr;  // "参照"
    QPushButton* convertButton = nullptr; // "変換"
    QTableWidget* grid = nullptr;
    QSplitter* previewSplitter = nullptr; // the file list and the preview beside it
    PreviewPane* preview = nullptr;
    QLabel* status = nullptr;
    // Shown while a batch runs: files done of files selected, and "中止".
    QProgressBar* batchProgress = nullptr;
    QPushButton* stopButton = nullptr;

    QAction* searchFolderItem = nullptr;
    std::array<QAction*, 4> fileTypeItems{};
    QAction* destinationItem = nullptr;
    QAction* exitItem = nullptr;
    QAction* settingsItem = nullptr;
    QAction* previewItem = nullptr; // shows and hides the preview
};

// Creates every control as a child of `window`; nothing is wired yet.
MainWindowWidgets BuildMainWindowWidgets(QMainWindow& window);

} // namespace torvane::ui
