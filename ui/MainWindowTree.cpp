// SPDX-License-Identifier: MIT
// The main window's folder-tree commands: choosing the search folder,
// building the tree and clicking a folder.
#include "ui/EscapeWatch.h"
#include "ui/MainWindow.h"
#include "ui/PathText.h"
#include "ui/WindowTexts.h"

#include <filesystem>

namespace torvane::ui {

void MainWindow::chooseSearchFolder() {
    if (building_)
        return; // the running build would lose its nodes under it
    showStatus(QString());
    FolderDialogRequest request;
    request.title = texts::kSearchFolderTitle;
    request.folder = FromBytes(searchFolder_);
    request.filter = texts::kSearchFolderFilter;
    const std::optional<QString> chosen = dialogs_.chooseFolder(request);
    if (!chosen)
        return;
    searchFolder_ = ChosenFolder(*chosen);
    ShowPath(*w_.searchFolderBox, FromBytes(searchFolder_));
    buildFolderTree();
}

void MainWindow::buildFolderTree() {
    showStatus(texts::kSearchingFolders);
    std::error_code ec;
    if (searchFolder_.empty() || !std::filesystem::is_directory(searchFolder_, ec)) {
        dialogs_.beep();
        dialogs_.showMessage(MessageKind::Information, MessageButtons::Ok,
                             texts::kSearchFolderNotReady);
        showStatus(texts::kChooseSearchFolder);
        return;
    }
    list_.Clear();
    w_.tree->setEnabled(false);
    building_ = true;
    {
        // The rest of the window stays live meanwhile; the commands that need
        // the tree refuse because the tree-ready flag is off until the end.
        EscapeWatch esc(EscapeWatch::OtherInput::Pass);
        tree_.Build(searchFolder_, esc);
    }
    building_ = false;
    w_.tree->setEnabled(true);
    showStatus(tree_.cancelled() ? texts::kFolderSearchStopped : "");
    if (closeAfterBuild_)
        close();
}

void MainWindow::listClickedFolder() {
    if (!tree_.ready()) {
        refuse(MessageKind::Error, texts::kChooseSearchFolder, true);
        return;
    }
    if (const std::optional<std::string> folder = selectedFolder())
        scanFolder(*folder);
}

} // namespace torvane::ui
