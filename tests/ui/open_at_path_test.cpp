// SPDX-License-Identifier: MIT
// The window started with a drawing or a folder: the folder becomes the search
// folder and is listed, the drawing's row is selected, a filter that would
// hide it is widened, and a missing folder is reported.
#include "TestDrawings.h"
#include "WindowFixture.h"

#include <QItemSelectionModel>

#include <ostream>

namespace torvane::testing {
namespace {

using ui::MessageButtons;
using ui::MessageKind;

// These are the indexes FilterPattern maps to "*.*", "*.jw?" and "*.jww".
constexpr int kAllFilesFilter = 0;
constexpr int kJwwFilter = 2;
constexpr int kJwAnyFilter = 1;

struct OpenCase {
    const char* name;
    const char* path;         // relative to the test folder
    int filter;               // the file-type filter before
    const char* selectedFile; // "" when no row is to be selected
    int filterAfter;
};

// Lets gtest name a failing case by its path instead of printing the struct's raw bytes.
void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.path;
}

// A .jws drawing under the "*.jww" filter must widen the filter to all files. A missing file in an
// existing folder still opens that folder, with nothing selected.
const OpenCase kOpenCases[] = {
    {"Folder", "plans", kJwAnyFilter, "", kJwAnyFilter},
    {"FolderWithTrailingSlash", "plans/", kJwAnyFilter, "", kJwAnyFilter},
    {"Drawing", "plans/b.jww", kJwAnyFilter, "b.jww", kJwAnyFilter},
    {"PathThroughParent", "plans/sub/../c.jws", kJwAnyFilter, "c.jws", kJwAnyFilter},
    {"FigureHiddenByFilter", "plans/c.jws", kJwwFilter, "c.jws", kAllFilesFilter},
    {"MissingFileOfAFolder", "plans/gone.jww", kJwAnyFilter, "", kJwAnyFilter},
};

class OpenAtPathTest : public WindowTest, public ::testing::WithParamInterface<OpenCase> {
protected:
    // plans/{a.jww, b.jww, c.jws, notes.txt, sub/}
    fs::path makePlans() {
        // The folder holds two .jww drawings, one .jws figure, a text file and an empty
        // sub-folder; "sub" lets a path step through a real folder and back up with "..".
        const fs::path plans = dir.makeFolder("plans");
        fs::create_directories(plans / "sub");
        WriteFile(plans / "a.jww", DrawingBytes(700));
        WriteFile(plans / "b.jww", DrawingBytes(600));
        WriteFile(plans / "c.jws", FigureBytes(700));
        WriteFile(plans / "notes.txt", TextBytes("x"));
        return plans;
    }

    // Maps each selected grid row to the file name the file list holds at that row.
    std::vector<std::string> selectedNames() {
        std::vector<std::string> names;
        for (const QModelIndex& index : window->widgets().grid->selectionModel()->selectedRows())
            names.push_back(window->fileList().FileName(index.row()));
        return names;
    }
};

TEST_P(OpenAtPathTest, OpensTheFolderAndSelectsTheFile) {
    const OpenCase& c = GetParam();
    const fs::path plans = makePlans();
    open();
    // The filter is set before openAtPath, so any widening done by the opening is visible in
    // filterAfter.
    window->widgets().fileTypeList->setCurrentIndex(c.filter);

    window->openAtPath((dir.path() / c.path).string());

    const std::string folder = FolderText(plans);
    EXPECT_EQ(window->searchFolder(), folder);
    EXPECT_EQ(window->widgets().searchFolderBox->text().toStdString(), folder);
    ASSERT_TRUE(window->folderTree().ready());
    EXPECT_EQ(window->folderTree().NodePath(*window->folderTree().SelectedNode()), folder);
    EXPECT_EQ(window->widgets().fileTypeList->currentIndex(), c.filterAfter);
    // a.jww is never the named file, so finding its row shows the whole folder was listed.
    EXPECT_NE(rowOf("a.jww"), -1);
    EXPECT_NE(status().find(folder), std::string::npos) << status();
    // An empty selectedFile skips the selection check.
    if (*c.selectedFile) {
        EXPECT_EQ(selectedNames(), std::vector<std::string>{c.selectedFile});
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(PathForms, OpenAtPathTest, ::testing::ValuesIn(kOpenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenAtPathTest, RelativePathIsTakenFromTheWorkingFolder) {
    const fs::path plans = makePlans();
    const fs::path before = fs::current_path();
    // The working folder is plans only during open and openAtPath, so "b.jww" resolves there. It
    // is restored before any check, so later tests run from the old folder even when a check
    // fails.
    fs::current_path(plans);
    open();
    window->openAtPath("b.jww");
    fs::current_path(before);

    EXPECT_EQ(window->searchFolder(), FolderText(plans));
    EXPECT_EQ(selectedNames(), std::vector<std::string>{"b.jww"});
}

TEST_F(OpenAtPathTest, MissingFolderIsReportedAndNothingIsListed) {
    open();
    // Neither "gone" nor the drawing exists. The result is one information message, no tree built
    // and no list shown.
    window->openAtPath((dir.path() / "gone" / "plan.jww").string());

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0],
              (ShownMessage{MessageKind::Information, MessageButtons::Ok,
                            "検索フォルダのディスクドライブの準備が出来ていません。"}));
    EXPECT_FALSE(window->folderTree().ready());
    EXPECT_FALSE(window->fileList().shown());
}

} // namespace
} // namespace torvane::testing
