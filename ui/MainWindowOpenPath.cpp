// SPDX-License-Identifier: MIT
// The main window opened at a drawing or a folder named on the command line,
// as a file manager does when the user opens a drawing with Torvane.
#include "ui/FilePattern.h"
#include "ui/MainWindow.h"
#include "ui/PathText.h"

#include <filesystem>
#include <system_error>

namespace torvane::ui {
namespace {

namespace fs = std::filesystem;

constexpr int kAllFilesFilter = 0;

// Where the window opens: the search folder (ending with "/") and the file to
// select in it, empty for a folder.
struct StartLocation {
    std::string folder;
    std::string fileName;
};

StartLocation LocationOf(const std::string& path) {
    std::error_code ec;
    fs::path full = fs::absolute(path, ec);
    if (ec)
        full = path;
    full = full.lexically_normal();
    if (fs::is_directory(full, ec))
        return {WithTrailingSlash(full.string()), {}};
    return {WithTrailingSlash(full.parent_path().string()), full.filename().string()};
}

} // namespace

void MainWindow::openAtPath(const std::string& path) {
    const StartLocation start = LocationOf(path);
    // The file asked for is listed whatever the filter was.
    if (!start.fileName.empty() &&
        !MatchesPattern(start.fileName, FilterPattern(w_.fileTypeList->currentIndex())))
        w_.fileTypeList->setCurrentIndex(kAllFilesFilter);
    searchFolder_ = start.folder;
    ShowPath(*w_.searchFolderBox, FromBytes(searchFolder_));
    buildFolderTree(); // says so when the folder is missing
    if (!tree_.ready() || tree_.cancelled())
        return;
    tree_.view().setCurrentItem(tree_.NodeAt(0));
    scanFolder(searchFolder_);
    if (start.fileName.empty())
        return;
    for (int row = 0; row < list_.FileCount(); ++row) {
        if (list_.FileName(row) == start.fileName) {
            w_.grid->selectRow(row);
            w_.grid->scrollToItem(w_.grid->item(row, kNameColumn));
            return;
        }
    }
}

} // namespace torvane::ui
