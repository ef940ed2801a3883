// SPDX-License-Identifier: MIT
// The folder tree: choosing the search folder, the build with its order,
// hidden folders, Esc and node paths, and the refusal before any build.
#include "TestDrawings.h"
#include "WindowFixture.h"

namespace torvane::testing {
namespace {

using ui::MessageButtons;
using ui::MessageKind;

// Adds two helpers to WindowTest: a fixed folder layout to build from, and the tree's node paths
// read back in node order.
class FolderTreeTest : public WindowTest {
protected:
    // root/{b/{deep/{deeper}}, A, c/{z, y}, .hidden/{inner}} and a file.
    fs::path makeTree() {
        const fs::path root = dir.makeFolder("root");
        // The layout mixes upper- and lower-case names and creates "c/z" before "c/y". It also
        // adds a dot-named folder and two plain files, so the build checks can see sorting, hiding
        // and that files get no node.
        for (const char* folder :
             {"b", "b/deep", "b/deep/deeper", "A", "c", "c/z", "c/y", ".hidden", ".hidden/inner"})
            fs::create_directories(root / folder);
        WriteFile(root / "plan.jww", TextBytes("not a folder"));
        WriteFile(root / "c" / "file.txt", TextBytes("x"));
        return root;
    }

    std::vector<std::string> nodePaths() {
        std::vector<std::string> paths;
        // Node indexes run from 0 to NodeCount() - 1, and node 0 is the search folder itself.
        for (int i = 0; i < window->folderTree().NodeCount(); ++i)
            paths.push_back(window->folderTree().NodePath(i));
        return paths;
    }
};

TEST_F(FolderTreeTest, BuildShowsEveryVisibleFolderSortedWithItsPath) {
    open();
    const fs::path root = makeTree();
    EXPECT_EQ(window->widgets().searchFolderBox->text(), ""); // shown only once chosen
    chooseSearchFolder(root);

    // The scripted dialogs record each folder request, so exactly one means the choice opened the
    // dialog once.
    ASSERT_EQ(dialogs.folderRequests.size(), 1u);
    const ui::FolderDialogRequest& request = dialogs.folderRequests[0];
    EXPECT_EQ(request.title, "検索フォルダの指定");
    EXPECT_EQ(request.filter, "JWW形式ファイル(*.jww);;全てのファイル(*.*)");

    const std::string base = FolderText(root);
    EXPECT_EQ(window->searchFolder(), base);
    EXPECT_EQ(window->widgets().searchFolderBox->text().toStdString(), base);
    EXPECT_TRUE(window->folderTree().ready());
    EXPECT_EQ(status(), "");
    // Parents come before their children, siblings come in name order ("c/y" before "c/z" though
    // made later), every path ends in a slash, and ".hidden" with its inner folder is absent.
    EXPECT_EQ(nodePaths(), (std::vector<std::string>{base, base + "A/", base + "b/",
                                                     base + "b/deep/", base + "b/deep/deeper/",
                                                     base + "c/", base + "c/y/", base + "c/z/"}));
    // Node 0 shows the whole base path, while a deeper node such as node 4 shows only its own
    // name.
    EXPECT_EQ(window->folderTree().NodeAt(0)->text(0).toStdString(), base);
    EXPECT_EQ(window->folderTree().NodeAt(4)->text(0), "deeper");
    EXPECT_TRUE(window->widgets().tree->isEnabled());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FolderTreeTest, CancelledDialogChangesNothing) {
    open();
    const fs::path root = makeTree();
    chooseSearchFolder(root);
    const int nodes = window->folderTree().NodeCount();
    // With no scripted answer the dialog counts as cancelled. The old folder and tree stay as they
    // were, and the new request opens at the current search folder.
    window->chooseSearchFolder(); // no scripted answer: cancelled
    EXPECT_EQ(window->searchFolder(), FolderText(root));
    EXPECT_EQ(window->folderTree().NodeCount(), nodes);
    EXPECT_EQ(dialogs.folderRequests.back().folder.toStdString(), FolderText(root));
}

TEST_F(FolderTreeTest, MissingSearchFolderKeepsThePreviousTree) {
    open();
    const fs::path root = makeTree();
    chooseSearchFolder(root);
    const int nodes = window->folderTree().NodeCount();

    // A folder that does not exist gives one beep, one information message and the
    // ask-for-a-folder status. The tree built before keeps its nodes and stays ready.
    chooseSearchFolder(dir.path() / "gone");
    EXPECT_EQ(dialogs.beeps, 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0],
              (ShownMessage{MessageKind::Information, MessageButtons::Ok,
                            "検索フォルダのディスクドライブの準備が出来ていません。"}));
    EXPECT_EQ(status(), "検索フォルダを指定して下さい。");
    EXPECT_EQ(window->folderTree().NodeCount(), nodes);
    EXPECT_TRUE(window->folderTree().ready());
}

TEST_F(FolderTreeTest, EscStopsTheBuildAndKeepsAUsablePartialTree) {
    open();
    const fs::path root = dir.makeFolder("folders");
    for (const char* folder : {"p/1", "q/1", "r/1"})
        fs::create_directories(root / folder);
    // The Esc is arranged before chooseSearchFolder, which has finished its build by the time it
    // returns, as the status check right after it shows.
    pressEscapeSoon();
    chooseSearchFolder(root);
    // Esc is seen before the second entry of the search folder: one child,
    // not searched itself.
    EXPECT_EQ(status(), "フォルダ検索を中断しました。");
    EXPECT_TRUE(window->folderTree().cancelled());
    EXPECT_TRUE(window->folderTree().ready());
    EXPECT_EQ(nodePaths().size(), 2u);

    // The next build starts afresh and completes.
    chooseSearchFolder(root);
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(window->folderTree().cancelled());
    // A full build gives 7 nodes: the root, then p, q and r, each with its folder "1".
    EXPECT_EQ(nodePaths().size(), 7u);
}

TEST_F(FolderTreeTest, LinkBackToAnAncestorIsListedButNotFollowed) {
    open();
    const fs::path root = dir.makeFolder("looped");
    fs::create_directories(root / "a");
    // The link inside "a" points back at the root; following it would never end, so the expected
    // list stops at the link's own node.
    fs::create_directory_symlink(root, root / "a" / "loop");
    chooseSearchFolder(root);
    EXPECT_EQ(nodePaths(), (std::vector<std::string>{FolderText(root), FolderText(root / "a"),
                                                     FolderText(root / "a" / "loop")}));
}

TEST_F(FolderTreeTest, LongFolderPathsCanBeReadWhole) {
    open();
    const fs::path root = dir.makeFolder("long");
    // The name is 120 'x' characters after its prefix, so the path is far wider than the tree pane
    // or the status bar.
    const fs::path folder = root / ("とても長いフォルダの名前_" + std::string(120, 'x'));
    fs::create_directories(folder);
    WriteFile(folder / "plan.jww", TextBytes("x"));
    const QSize size = window->size();
    const QSize minimum = window->minimumSize();
    chooseSearchFolder(root);
    clickFolder(folder);

    EXPECT_EQ(window->widgets().searchFolderBox->toolTip().toStdString(), FolderText(root));
    EXPECT_EQ(window->folderTree().NodeAt(1)->toolTip(0).toStdString(), FolderText(folder));
    // Clicking the folder lists its single drawing; the status gives the file count and the full
    // path.
    EXPECT_EQ(status(), "1 Files  パス名「" + FolderText(folder) + "」");
    EXPECT_EQ(window->widgets().status->toolTip(), window->statusText());
    // The long text is cut at the window's edge; the window keeps its size.
    QCoreApplication::processEvents();
    // After events settle, the long status text must neither widen the window nor raise its
    // minimum size.
    EXPECT_EQ(window->size(), size);
    EXPECT_EQ(window->minimumSize(), minimum);
}

TEST_F(FolderTreeTest, ClickBeforeAnyBuildRefuses) {
    open();
    // The click lands inside the tree before any search folder was chosen, so there is no tree to
    // act on.
    QTest::mouseClick(window->widgets().tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(10, 10));
    EXPECT_EQ(dialogs.beeps, 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], (ShownMessage{MessageKind::Error, MessageButtons::Ok,
                                                 "検索フォルダを指定して下さい。"}));
    EXPECT_EQ(status(), "検索フォルダを指定して下さい。");
}

TEST_F(FolderTreeTest, ClickScansTheSelectedFolderAndABuildEmptiesTheList) {
    open();
    const fs::path root = makeTree();
    chooseSearchFolder(root);
    EXPECT_EQ(window->fileList().FileCount(), 0);
    clickFolder(root / "c");
    // Folder c holds only file.txt, which the default filter excludes, so the count is 0.
    EXPECT_EQ(status(),
              "0 Files  パス名「" + FolderText(root / "c") + "」"); // *.JW? hides file.txt
    clickFolder(root);
    EXPECT_EQ(listedNames(), std::vector<std::string>{"plan.jww"});
    EXPECT_TRUE(window->fileList().shown());
    // A click beside the nodes lists the selected folder again.
    WriteFile(root / "second.jww", TextBytes("x"));
    QTreeWidget& view = *window->widgets().tree;
    // The point is 2 pixels above the viewport's bottom edge, and the ASSERT makes sure no node
    // lies there before clicking.
    const QPoint beside(10, view.viewport()->height() - 2);
    ASSERT_EQ(view.itemAt(beside), nullptr);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, beside);
    EXPECT_EQ(listedNames().size(), 2u);

    // A new build hides the list and clears its files; RowCount stays at 1 while FileCount is 0.
    chooseSearchFolder(root);
    EXPECT_FALSE(window->fileList().shown());
    EXPECT_EQ(window->fileList().FileCount(), 0);
    EXPECT_EQ(window->fileList().RowCount(), 1);
}

} // namespace
} // namespace torvane::testing
