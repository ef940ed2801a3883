// SPDX-License-Identifier: MIT
// A main window over a temporary folder, with scripted dialogs and a settings
// file of its own, and the steps a person takes to get to a file list.
#pragma once

#include "ScriptedDialogs.h"
#include "support/TempDir.h"
#include "ui/MainWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace torvane::testing {

namespace fs = std::filesystem;

// The text a folder path shows in the window: the path with a trailing "/".
inline std::string FolderText(const fs::path& folder) {
    return folder.string() + "/";
}

class WindowTest : public ::testing::Test {
protected:
    ui::MainWindow& open() {
        window = std::make_unique<ui::MainWindow>(dialogs, settingsFile);
        window->show();
        QCoreApplication::processEvents();
        return *window;
    }

    // The search-folder command, taking `folder` in its dialog (which names
    // a folder without the trailing "/").
    void chooseSearchFolder(const fs::path& folder) {
        dialogs.chosenFolders.push_back(QString::fromStdString(folder.string()));
        window->chooseSearchFolder();
    }

    // Clicks the tree node of `folder`, its branch opened and scrolled into view.
    void clickFolder(const fs::path& folder) {
        ui::FolderTree& tree = window->folderTree();
        for (int i = 0; i < tree.NodeCount(); ++i) {
            if (tree.NodePath(i) == FolderText(folder)) {
                QTreeWidgetItem* node = tree.NodeAt(i);
                tree.view().scrollToItem(node);
                const QRect cell = tree.view().visualItemRect(node);
                ASSERT_TRUE(tree.view().viewport()->rect().contains(cell.center())) << folder;
                QTest::mouseClick(tree.view().viewport(), Qt::LeftButton, Qt::NoModifier,
                                  cell.center());
                return;
            }
        }
        FAIL() << "no node for " << folder;
    }

    void chooseDestination(const fs::path& folder) {
        dialogs.chosenFolders.push_back(QString::fromStdString(folder.string()));
        window->chooseDestinationFolder();
    }

    // Column 0 of every row that holds a file, top to bottom.
    std::vector<std::string> listedNames() {
        std::vector<std::string> names;
        ui::FileList& list = window->fileList();
        for (int r = 0; r < list.FileCount(); ++r)
            names.push_back(list.FileName(r));
        return names;
    }

    // The row of the file `name`, -1 when it is not listed.
    int rowOf(const std::string& name) {
        std::vector<std::string> names = listedNames();
        for (size_t r = 0; r < names.size(); ++r) {
            if (names[r] == name)
                return static_cast<int>(r);
        }
        return -1;
    }

    std::string cell(const std::string& name, int column) {
        const int row = rowOf(name);
        return row < 0 ? "<not listed>" : window->fileList().CellText(row, column).toStdString();
    }

    std::string status() const { return window->statusText().toStdString(); }

    // Lets the batch that "変換" started run to its end, the window handling
    // events meanwhile as it does for a person.
    void waitForBatch() {
        QDeadlineTimer deadline(std::chrono::minutes(2));
        while (window->batchRunning() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        ASSERT_FALSE(window->batchRunning()) << "the batch did not end";
        QCoreApplication::processEvents(); // what the end of the batch posted
    }

    // An Esc press waiting in the event queue, as if typed during the next
    // long operation.
    void pressEscapeSoon() {
        QCoreApplication::postEvent(
            window.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }

    TempDir dir;
    ScriptedDialogs dialogs;
    fs::path settingsFile = dir.path() / "config" / "torvane.ini";
    std::unique_ptr<ui::MainWindow> window;
};

} // namespace torvane::testing
