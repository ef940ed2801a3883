// SPDX-License-Identifier: MIT
// The file list: what a scan lists under each filter, the cells of every
// kind of file, sorting by header clicks, the "属性" rescan, re-padding the
// sizes, Esc, double-click, select-all and the filter commands.
#include "TestDrawings.h"
#include "WindowFixture.h"

#include "ui/FileList.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace torvane::testing {
namespace {

using ui::MessageButtons;
using ui::MessageKind;

const std::string kMemo = "\x90\x7D\x96\xCA\tmemo"; // 図面<TAB>memo in CP932

class FileListTest : public WindowTest {
protected:
    void SetUp() override {
        folder = dir.makeFolder("drawings");
        WriteFile(folder / "a.jww", DrawingBytes(700, kMemo));
        WriteFile(folder / "X.JWW", DrawingBytes(600, "upper"));
        WriteFile(folder / "b.jws", FigureBytes(600));
        WriteFile(folder / "c.jwc", LegacyBytes(800, true, "first", "second"));
        WriteFile(folder / "k.jwk", LegacyBytes(400, false, "kfirst", "ksecond"));
        WriteFile(folder / "d.bak", DrawingBytes(420, "backup"));
        WriteFile(folder / "e.bak", LegacyBytes(800, true, "old", "jwc"));
        WriteFile(folder / "f.bk1", LegacyBytes(800, false, "no", "signature"));
        WriteFile(folder / "notes.txt", TextBytes("hello"));
        // A hidden drawing and a folder whose name ends in .jww give the scan two entries that no
        // filter may list.
        WriteFile(folder / ".hidden.jww", DrawingBytes(700));
        fs::create_directory(folder / "sub.jww");
    }

    // Opens the window and lists the folder with filter `index`.
    void list(int index) {
        // The window is opened once, so later calls reuse it and only change the filter before
        // listing again.
        if (!window)
            open();
        window->widgets().fileTypeList->setCurrentIndex(index);
        // The search folder must be chosen before the folder is clicked; the click is what runs
        // the scan.
        chooseSearchFolder(folder);
        clickFolder(folder);
    }

    std::vector<std::string> sortedNames() {
        std::vector<std::string> names = listedNames();
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<uint64_t> sizes() {
        std::vector<uint64_t> out;
        // std::stoull skips leading spaces, so the right-aligned, space-padded size cells parse as
        // plain numbers.
        for (int r = 0; r < window->fileList().FileCount(); ++r)
            out.push_back(
                std::stoull(window->fileList().CellText(r, ui::kSizeColumn).toStdString()));
        return out;
    }

    QHeaderView& header() { return *window->widgets().grid->horizontalHeader(); }

    // A click on the header at x (the header's coordinates), halfway down.
    void clickHeaderAt(int x, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(header().viewport(), button, Qt::NoModifier,
                          QPoint(x, header().height() / 2));
    }

    // A click in the middle of `column`'s header cell.
    void clickHeader(int column) {
        // The centre of a section keeps the click off the boundaries, where the header resizes a
        // column instead of sorting.
        clickHeaderAt(header().sectionViewportPosition(column) + header().sectionSize(column) / 2);
    }

    // A press of the right button at x, which asks the header for its context menu.
    void rightPressHeaderAt(int x) {
        const QPoint at(x, header().height() / 2);
        // A right press reaches the header as a context-menu event, so the test sends that event
        // directly instead of a mouse click.
        QContextMenuEvent press(QContextMenuEvent::Mouse, at, header().viewport()->mapToGlobal(at));
        QApplication::sendEvent(header().viewport(), &press);
    }

    fs::path folder;
};

// Index 0 lists every visible file and 1 lists the five drawing kinds. Index 2 lists JWW in either
// letter case and 3 lists JWS. With no filter selected (-1) the list matches index 0, and the
// status gives the count, two spaces, then the folder.
TEST_F(FileListTest, EachFilterListsItsFilesButNeverHiddenOnesOrFolders) {
    struct Case {
        int index;
        std::vector<std::string> names;
    };
    const std::vector<std::string> all = {"X.JWW", "a.jww", "b.jws", "c.jwc",    "d.bak",
                                          "e.bak", "f.bk1", "k.jwk", "notes.txt"};
    const Case cases[] = {
        {0, all},
        {1, {"X.JWW", "a.jww", "b.jws", "c.jwc", "k.jwk"}},
        {2, {"X.JWW", "a.jww"}},
        {3, {"b.jws"}},
        {-1, all}, // no filter selected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        list(c.index);
        EXPECT_EQ(sortedNames(), c.names);
        EXPECT_EQ(status(),
                  std::to_string(c.names.size()) + " Files  パス名「" + FolderText(folder) + "」");
        EXPECT_TRUE(window->fileList().shown());
    }
}

// The .bak and .bk1 rows show that the type cell comes from the extension while the version and
// memo come from the contents. A backup holding a drawing shows its version, and one holding
// legacy data shows "---".
TEST_F(FileListTest, CellsShowTypeVersionAndMemoOfEveryKindOfFile) {
    list(0);
    struct Expected {
        std::string name, type, version, memo;
    };
    const Expected rows[] = {
        {"a.jww", ".JWW", "700", "図面memo"},
        {"X.JWW", ".JWW", "600", "upper"},
        {"b.jws", ".JWS", "600", ""},
        {"c.jwc", ".JWC", "---", "first second"},
        {"k.jwk", ".JWK", "---", "kfirst ksecond"},
        {"d.bak", ".BAK", "420", "backup"},
        {"e.bak", ".BAK", "---", "old jwc"},
        {"f.bk1", ".BK1", "", ""}, // neither a JWC (no signature) nor a JWW drawing
        {"notes.txt", ".TXT", "", ""},
    };
    for (const Expected& e : rows) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(cell(e.name, ui::kTypeColumn), e.type);
        EXPECT_EQ(cell(e.name, ui::kVersionColumn), e.version);
        EXPECT_EQ(cell(e.name, ui::kMemoColumn), e.memo);
        // The size cell must equal the file's real size on disk.
        EXPECT_EQ(std::stoull(cell(e.name, ui::kSizeColumn)), fs::file_size(folder / e.name));
        EXPECT_EQ(cell(e.name, ui::kAttributeColumn), "");
    }
}

TEST_F(FileListTest, TimeHasEvenSecondsAndReadOnlyFilesAreMarked) {
    std::tm local{};
    local.tm_year = 2021 - 1900;
    // tm_mon counts from zero, so 2 is March; tm_isdst -1 lets mktime decide daylight saving.
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 10;
    local.tm_min = 15;
    local.tm_sec = 37;
    local.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
    fs::last_write_time(folder / "a.jww", std::chrono::file_clock::from_sys(when));
    // Clearing every write bit makes the file read-only, which the attribute cell marks as "R "
    // with a trailing space.
    fs::permissions(folder / "X.JWW",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    list(2);
    // The file was stamped at 37 seconds, and the cell shows 36: odd seconds are dropped to the
    // even second below.
    EXPECT_EQ(cell("a.jww", ui::kTimeColumn), "2021/03/04 10:15:36");
    EXPECT_EQ(cell("X.JWW", ui::kAttributeColumn), "R ");
    EXPECT_EQ(cell("a.jww", ui::kAttributeColumn), "");
}

TEST_F(FileListTest, SizesAreRightAlignedAndRepaddedWhenTheColumnIsResized) {
    list(0);
    QTableWidget& grid = *window->widgets().grid;
    // The expected field width in characters is the column width divided by the width of '0', with
    // both at least 3. For example, a 200-pixel column with a 7-pixel '0' gives 28 characters.
    const auto fieldWidth = [&] {
        const int zero = std::max(
            3, static_cast<int>(std::ceil(QFontMetricsF(grid.font()).horizontalAdvance('0'))));
        return std::max(3, grid.columnWidth(ui::kSizeColumn) / zero);
    };
    const auto expectPadded = [&](int width) {
        for (int r = 0; r < window->fileList().FileCount(); ++r) {
            const std::string text = window->fileList().CellText(r, ui::kSizeColumn).toStdString();
            // A number longer than the field is not cut, so the text length is the larger of the
            // field width and its digit count.
            const std::string digits = text.substr(text.find_first_not_of(' '));
            EXPECT_EQ(text.size(), std::max<size_t>(static_cast<size_t>(width), digits.size()))
                << text;
        }
    };
    expectPadded(fieldWidth());
    grid.setColumnWidth(ui::kSizeColumn, 200);
    // A field wider than 20 characters shows that the padding really changed with the column.
    EXPECT_GT(fieldWidth(), 20);
    expectPadded(fieldWidth());
    grid.setColumnWidth(ui::kSizeColumn, 5);
    // At 5 pixels the division gives at most 1, so the field falls back to its minimum of 3.
    expectPadded(3);
}

TEST_F(FileListTest, HeaderClicksSortAscendingThenDescendingAndAttributesRescan) {
    list(0);
    const std::vector<std::string> enumerationOrder = listedNames();

    // After an ascending sort descending() is true, and after a descending sort it is false, so it
    // gives the direction of the next click.
    clickHeader(ui::kSizeColumn);
    std::vector<uint64_t> s = sizes();
    EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    EXPECT_TRUE(window->fileList().descending());

    clickHeader(ui::kSizeColumn);
    s = sizes();
    EXPECT_TRUE(std::is_sorted(s.rbegin(), s.rend()));
    EXPECT_FALSE(window->fileList().descending());

    // Names compare upper-cased, so "a.jww" sorts as "A.JWW" and comes before "X.JWW".
    clickHeader(ui::kNameColumn); // upper-cased keys: "A.JWW" first, "X.JWW" last
    EXPECT_EQ(listedNames().front(), "a.jww");
    EXPECT_EQ(listedNames().back(), "X.JWW");
    EXPECT_EQ(cell("a.jww", ui::kVersionColumn), "700"); // whole rows move
    EXPECT_TRUE(window->fileList().descending());

    // A click on the attribute column does not sort. It rescans the folder, which restores the
    // enumeration order.
    clickHeader(ui::kAttributeColumn);
    EXPECT_EQ(listedNames(), enumerationOrder);
    EXPECT_TRUE(window->fileList().descending());
}

TEST_F(FileListTest, SortExchangesRowsInOneSelectionPass) {
    // Equal keys keep the order that the single-pass exchange gives them.
    open();
    // FileRow takes seven cells; only the name is filled here, and the type cells are set
    // afterwards.
    window->fileList().Clear();
    for (const char* name : {"b1", "a", "b2", "a2"})
        window->fileList().AppendRow(ui::FileRow{name, "", "", "", "", "", ""});
    window->fileList().AppendRow(ui::FileRow{"c", "", "", "", "", "", ""});
    // Keys by type column, all equal but for two rows.
    for (int r = 0; r < 5; ++r)
        window->widgets()
            .grid->item(r, ui::kTypeColumn)
            ->setText(r == 1   ? "A"
                      : r == 3 ? "A"
                               : "B");
    // The keys are B, A, B, A, B. Each step swaps the first smallest remaining key into place.
    // Step 0 swaps b1 with a, giving a, b1, b2, a2, c. Step 1 swaps b1 with a2, giving a, a2, b2,
    // b1, c. The rest are all B and stay where they are, which is why b2 ends up before b1.
    window->fileList().SortBy(ui::kTypeColumn);
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"a", "a2", "b2", "b1", "c"}));
}

TEST_F(FileListTest, PressesOnBoundariesOrBeyondTheColumnsDoNothing) {
    list(0);
    const std::vector<std::string> before = listedNames();
    // lastRight is the right edge of the last column; anything from here on lies beyond the
    // columns.
    const int lastRight = header().sectionViewportPosition(ui::kAttributeColumn) +
                          header().sectionSize(ui::kAttributeColumn);
    // A boundary is where a column is resized, not sorted.
    for (int x : {header().sectionSize(ui::kNameColumn), lastRight, lastRight + 10}) {
        SCOPED_TRACE(x);
        clickHeaderAt(x);
        EXPECT_EQ(listedNames(), before);
        EXPECT_FALSE(window->fileList().descending());
    }
    // A right press beyond the columns does not sort, but a right press inside the name column
    // does.
    rightPressHeaderAt(lastRight + 10);
    EXPECT_FALSE(window->fileList().descending());
    rightPressHeaderAt(10); // the right button sorts as well
    EXPECT_TRUE(window->fileList().descending());
}

// With no list shown, header presses neither sort nor show a message.
TEST_F(FileListTest, HeaderPressesDoNothingWhileNoListIsShown) {
    open();
    clickHeader(ui::kNameColumn);
    rightPressHeaderAt(10);
    EXPECT_FALSE(window->fileList().descending());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FileListTest, EscStopsTheScan) {
    open();
    chooseSearchFolder(folder);
    // The Escape is queued before the click because the scan runs inside the click and must be
    // interrupted while it lists.
    pressEscapeSoon();
    clickFolder(folder);
    EXPECT_EQ(status(), "検索を中断しました。");
    EXPECT_EQ(window->fileList().FileCount(), 0);
    EXPECT_FALSE(window->fileList().shown());
}

TEST_F(FileListTest, EmptyFolderLeavesTheListNotShown) {
    open();
    const fs::path empty = dir.makeFolder("empty");
    chooseSearchFolder(empty);
    clickFolder(empty);
    EXPECT_EQ(status(), "0 Files  パス名「" + FolderText(empty) + "」");
    EXPECT_FALSE(window->fileList().shown());
    // The grid keeps one row even though it counts no files.
    EXPECT_EQ(window->fileList().RowCount(), 1);
}

// There are three stages. With no search folder there is an error dialog and a status line. With a
// search folder but no listed folder there is only a beep and a status line. With a list, the
// chosen row's folder text plus its name is opened.
TEST_F(FileListTest, DoubleClickOpensTheFileOrRefuses) {
    open();
    window->openClickedFile();
    EXPECT_EQ(dialogs.messages.back(), (ShownMessage{MessageKind::Error, MessageButtons::Ok,
                                                     "検索フォルダを指定して下さい。"}));
    EXPECT_EQ(status(), "検索フォルダを指定して下さい。");

    chooseSearchFolder(folder);
    dialogs.clear();
    window->openClickedFile();
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(status(), "図面の格納されているフォルダを指定して下さい。");

    clickFolder(folder);
    window->widgets().grid->setCurrentCell(rowOf("b.jws"), 0);
    window->openClickedFile();
    EXPECT_EQ(dialogs.opened,
              std::vector<QString>{QString::fromStdString(FolderText(folder) + "b.jws")});
}

// After listing, only the current row 0 is selected; select-all then spans row 0 to the last file.
TEST_F(FileListTest, SelectAllSelectsEveryRowOrRefuses) {
    open();
    window->selectAllRows();
    EXPECT_EQ(dialogs.messages.back(), (ShownMessage{MessageKind::Error, MessageButtons::Ok,
                                                     "検索フォルダを指定して下さい。"}));
    chooseSearchFolder(folder);
    dialogs.clear();
    window->selectAllRows();
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(dialogs.messages.back(), (ShownMessage{MessageKind::Error, MessageButtons::Ok,
                                                     "ファイル一覧が表示されていません。"}));
    clickFolder(folder);
    EXPECT_EQ(window->fileList().SelectedRows(), (std::pair{0, 0})); // the current row
    window->selectAllRows();
    EXPECT_EQ(window->fileList().SelectedRows(),
              (std::pair{0, window->fileList().FileCount() - 1}));
}

TEST_F(FileListTest, FilterCommandsRescanTheSelectedFolder) {
    list(1);
    // chooseFileType sets the filter and lists the selected folder again; applyFileTypeFilter does
    // the same with whatever index the combo box holds.
    window->chooseFileType(3);
    EXPECT_EQ(window->widgets().fileTypeList->currentIndex(), 3);
    EXPECT_EQ(sortedNames(), std::vector<std::string>{"b.jws"});

    window->widgets().fileTypeList->setCurrentIndex(2);
    window->applyFileTypeFilter();
    EXPECT_EQ(sortedNames(), (std::vector<std::string>{"X.JWW", "a.jww"}));

    // Without a tree the menu items only set the filter.
    window.reset();
    open();
    window->chooseFileType(0);
    EXPECT_EQ(window->widgets().fileTypeList->currentIndex(), 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace
} // namespace torvane::testing
