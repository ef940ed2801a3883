// SPDX-License-Identifier: MIT
// The main window: its first run, the settings read at start-up and written
// at close, the exit question, the destination-folder dialog, the settings
// dialog and the left pane.
#include "WindowFixture.h"

#include "settings/SettingsFile.h"
#include "ui/PreviewPane.h"
#include "ui/SettingsDialog.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

#include <fstream>
#include <sstream>

namespace torvane::testing {
namespace {

using ui::MessageAnswer;
using ui::MessageButtons;
using ui::MessageKind;

// Reads the whole file into one string through its stream buffer, so the test can search it as
// plain text.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MainWindowTest : public WindowTest {
protected:
    // Creates the settings file's folder first, then writes the text unchanged; the temporary
    // stream closes the file at the end of the statement, before open() reads it.
    void writeSettings(const std::string& text) {
        fs::create_directories(settingsFile.parent_path());
        std::ofstream(settingsFile) << text;
    }

    // Parses the settings file with LoadSettings into fresh records, so the checks see what the
    // close actually wrote.
    std::pair<Settings, WindowGeometry> savedSettings() {
        Settings settings;
        WindowGeometry geometry;
        LoadSettings(settingsFile, settings, geometry);
        return {settings, geometry};
    }
};

TEST_F(MainWindowTest, FirstRunOpensAtTheDesignLayout) {
    open();
    EXPECT_EQ(window->windowTitle(), "Torvane Ver.1.06");
    // First-run layout: position 192,107, size 696x478, a left pane 160 wide, and every list
    // column 64 wide.
    EXPECT_EQ(window->pos(), QPoint(192, 107));
    EXPECT_EQ(window->size(), QSize(696, 478));
    EXPECT_EQ(window->widgets().fileTypeList->currentText(), "*.JW?");
    EXPECT_EQ(window->widgets().destinationBox->text(), "");
    EXPECT_EQ(window->widgets().searchFolderBox->text(), "");
    EXPECT_EQ(window->widgets().leftPane->width(), 160);
    EXPECT_EQ(status(), "検索フォルダを指定して下さい。");
    // The search folder starts at the home folder although its box stays empty and no tree is
    // built.
    EXPECT_EQ(window->searchFolder(), HomeFolder());
    EXPECT_FALSE(window->folderTree().ready());
    EXPECT_FALSE(window->fileList().shown());
    EXPECT_TRUE(window->widgets().selectAllButton->isVisible());

    const QStringList headers = {"ファイル名", "Bytes",    "種類", "Ver",
                                 "図面メモ",   "更新日時", "属性"};
    for (int c = 0; c < headers.size(); ++c) {
        EXPECT_EQ(window->widgets().grid->horizontalHeaderItem(c)->text(), headers[c]);
        EXPECT_EQ(window->widgets().grid->columnWidth(c), 64);
    }
    const QList<QAction*> menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), "ファイル (&F)");
    EXPECT_EQ(menus[1]->text(), "設定 (&S)");
    EXPECT_EQ(menus[2]->text(), "表示 (&V)");
    EXPECT_FALSE(fs::exists(settingsFile)); // nothing is written before the close
}

TEST_F(MainWindowTest, CloseWritesEveryKeyOfANewSettingsFile) {
    open();
    window->close();
    const std::string text = ReadText(settingsFile);
    // Each key is searched with a newline in front, so it must start a line, and "JVER=0" cannot
    // match inside a longer key name.
    for (const char* key : {"F1_X=192", "F1_Y=107", "F1_W=696", "F1_H=478", "F3_X=189", "F3_Y=99",
                            "F1P1=160", "F1S0=64",  "F1S6=64",  "FLD2=",    "FNAM=",    "FTYP=1",
                            "JVER=0",   "ICONV=0",  "IDELE=0",  "ITYPE=0",  "I_BMP=5",  "I_JPG=75",
                            "I_TIF=0",  "IDOWN=0",  "IDIZA=0",  "IMONO=128"})
        EXPECT_NE(text.find(std::string("\n") + key), std::string::npos) << key;
    // With no folder chosen, FLD1 holds the home folder.
    EXPECT_NE(text.find("\nFLD1=" + HomeFolder()), std::string::npos);
    // The 28 keys of the old format, then the DXF choice and the preview's
    // own sections.
    const size_t target = text.find("[Target]\n");
    const size_t preview = text.find("[Preview]\n");
    ASSERT_NE(target, std::string::npos);
    ASSERT_NE(preview, std::string::npos);
    // Counting '=' signs before the [Target] header gives one per key line in the older sections:
    // 28.
    EXPECT_EQ(std::count(text.begin(), text.begin() + target, '='), 28);
    // [Target] holds exactly its two keys, followed by two blank lines before [Preview].
    EXPECT_EQ(text.substr(target, preview - target), "[Target]\nDxf=0\nDxfPaperUnits=0\n\n\n");
    // [Preview] ends the file and records the preview's current width.
    EXPECT_EQ(text.substr(preview), "[Preview]\nVisible=1\nWidth=" +
                                        std::to_string(window->widgets().preview->width()) + "\n");
}

TEST_F(MainWindowTest, SettingsFileIsAppliedAtStartAndTheLayoutSavedAtClose) {
    // Some values are invalid on purpose: FTYP=9 is past the filter list, and IMONO=abc is not a
    // number. F1S1 is the only column width given.
    writeSettings("[Form]\nF1_X=10\nF1_Y=20\nF1_W=800\nF1_H=500\nF3_X=30\nF3_Y=40\n"
                  "[Comp]\nF1P1=220\nF1S1=120\n"
                  "[Set]\nFLD1=/somewhere/\nFLD2=/out/\nFTYP=9\nJVER=2\nIMONO=abc\n"
                  "[Target]\nDxf=1\nDxfPaperUnits=1\n");
    open();
    EXPECT_EQ(window->pos(), QPoint(10, 20));
    EXPECT_EQ(window->size(), QSize(800, 500));
    EXPECT_EQ(window->settingsDialog().pos(), QPoint(30, 40));
    EXPECT_EQ(window->widgets().leftPane->width(), 220);
    EXPECT_EQ(window->widgets().grid->columnWidth(1), 120);
    EXPECT_EQ(window->widgets().destinationBox->text(), "/out/");
    // The out-of-range FTYP leaves the list with no current item, and that -1 is later written
    // back as FTYP=-1.
    EXPECT_EQ(window->widgets().fileTypeList->currentIndex(), -1);
    EXPECT_EQ(window->searchFolder(), "/somewhere/");
    EXPECT_EQ(window->settings().targetVersionIndex, 2);
    EXPECT_EQ(window->settings().writeDxf, 1);
    EXPECT_EQ(window->settings().dxfPaperUnits, 1);
    // The non-numeric IMONO reads as 0.
    EXPECT_EQ(window->settings().monoThreshold, 0);

    // Pane width, one column and the window position change before close. The values left alone,
    // such as column 1 at 120, width 800 and the dialog at 30, must come back exactly as loaded.
    window->widgets().splitter->setSizes({300, 497});
    window->widgets().grid->setColumnWidth(4, 150);
    window->move(50, 60);
    window->close();
    const auto [settings, geometry] = savedSettings();
    EXPECT_EQ(geometry.treePaneWidth, 300);
    EXPECT_EQ(geometry.columnWidths[4], 150);
    EXPECT_EQ(geometry.columnWidths[1], 120);
    EXPECT_EQ(geometry.mainLeft, 50);
    EXPECT_EQ(geometry.mainTop, 60);
    EXPECT_EQ(geometry.mainWidth, 800);
    EXPECT_EQ(geometry.settingsDialogLeft, 30);
    EXPECT_EQ(geometry.searchFolder, "/somewhere/");
    EXPECT_EQ(geometry.fileTypeFilter, -1);
    EXPECT_NE(ReadText(settingsFile).find("\nFTYP=-1"), std::string::npos);
    EXPECT_EQ(settings.destinationFolder, "/out/");
    EXPECT_EQ(settings.targetVersionIndex, 2);
    EXPECT_EQ(settings.writeDxf, 1);
    EXPECT_EQ(settings.dxfPaperUnits, 1);
}

TEST_F(MainWindowTest, GeometryIsRestoredAsSavedRunAfterRun) {
    writeSettings("[Form]\nF1_X=40\nF1_Y=50\nF1_W=720\nF1_H=500\nF3_X=60\nF3_Y=70\n");
    // Each run reads the file the run before wrote. Any difference between what is read and what
    // is written would add up and show by the second or third run.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        open();
        EXPECT_EQ(window->pos(), QPoint(40, 50));
        EXPECT_EQ(window->size(), QSize(720, 500));
        EXPECT_EQ(window->settingsDialog().pos(), QPoint(60, 70));
        window->close();
        const WindowGeometry saved = savedSettings().second;
        EXPECT_EQ(QRect(saved.mainLeft, saved.mainTop, saved.mainWidth, saved.mainHeight),
                  QRect(40, 50, 720, 500));
        EXPECT_EQ(QPoint(saved.settingsDialogLeft, saved.settingsDialogTop), QPoint(60, 70));
        // Destroying the window makes the next open() build a new one from the file just written.
        window.reset();
    }
}

TEST_F(MainWindowTest, WindowSavedOffEveryScreenOpensOnOne) {
    // Saved on a second monitor that is gone now.
    writeSettings("[Form]\nF1_X=5000\nF1_Y=-3000\nF3_X=-4000\nF3_Y=99\n");
    open();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The whole frame, title bar included, must lie within the screen's available area, and the
    // settings dialog too.
    EXPECT_TRUE(screen.contains(window->frameGeometry()));
    EXPECT_EQ(window->size(), QSize(696, 478));
    EXPECT_TRUE(
        screen.contains(QRect(window->settingsDialog().pos(), window->settingsDialog().size())));
}

TEST_F(MainWindowTest, WindowSavedLargerThanTheScreenOpensWithItsFrameOnIt) {
    // Saved on a larger screen: the close box and the status bar were out of reach.
    writeSettings("[Form]\nF1_X=100\nF1_Y=50\nF1_W=2400\nF1_H=1300\n");
    open();
    QCoreApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window is cut down until its frame exactly fills the available screen area.
    EXPECT_EQ(window->frameGeometry(), screen);
    window->close();
    // The keys keep their meaning: the outer corner and the inner size.
    const WindowGeometry saved = savedSettings().second;
    // Left and top are saved from pos() and the sizes from size(), not from the frame geometry, so
    // a restored window does not grow by its frame on each run.
    EXPECT_EQ(QRect(saved.mainLeft, saved.mainTop, saved.mainWidth, saved.mainHeight),
              QRect(window->pos(), window->size()));
}

TEST_F(MainWindowTest, WindowShowsTheIconThatTheDesktopEntryInstalls) {
    open();
    // The SVG from the source folder is rendered at 48x48 onto a transparent image, giving the
    // pixels the window icon must match.
    QSvgRenderer installed(QStringLiteral(TORVANE_UI_SOURCE_DIR "/torvane.svg"));
    ASSERT_TRUE(installed.isValid());
    QImage expected(48, 48, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    QPainter painter(&expected);
    installed.render(&painter);
    painter.end();
    // Both images are brought to the same format, so the comparison looks at pixels and not at how
    // they are stored.
    const QImage shown = window->windowIcon().pixmap(48, 48).toImage().convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(shown, expected);
}

TEST_F(MainWindowTest, EveryControlStaysVisibleInTheSmallestWindow) {
    open();
    const ui::MainWindowWidgets& w = window->widgets();
    const std::pair<const char*, QWidget*> controls[] = {
        {"file type", w.fileTypeList},
        {"select all", w.selectAllButton},
        {"settings", w.settingsButton},
        {"destination", w.destinationBox},
        {"browse", w.browseButton},
        {"convert", w.convertButton},
        {"list", w.grid},
        {"status", w.status},
        {"search folder", w.searchFolderBox},
        {"tree", w.tree},
    };
    // The three squeezes run one after another on the same window. The last one resizes before
    // moving the splitter, so it does not depend on the tiny size before it.
    const std::pair<const char*, std::function<void()>> squeezes[] = {
        {"window made tiny", [&] { window->resize(100, 100); }},
        {"tree pane widened",
         [&] {
             w.splitter->setSizes({2000, 10});
         }},
        {"tree pane widened in a narrow window",
         [&] {
             window->resize(700, 400);
             w.splitter->setSizes({600, 100});
         }},
    };
    for (const auto& [how, squeeze] : squeezes) {
        SCOPED_TRACE(how);
        squeeze();
        QCoreApplication::processEvents();
        for (const auto& [name, control] : controls) {
            // The control's rectangle, mapped into window coordinates, must lie inside the window,
            // and some part of it must be visible.
            const QRect placed(control->mapTo(window.get(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(window->rect().contains(placed)) << name;
            EXPECT_FALSE(control->visibleRegion().isEmpty()) << name;
        }
        // The list keeps room for at least three rows of the default height.
        EXPECT_GE(w.grid->viewport()->height(), 3 * w.grid->verticalHeader()->defaultSectionSize());
    }
}

TEST_F(MainWindowTest, LeftPaneKeepsTheSearchFolderBoxAsWideAsItself) {
    open();
    // The left pane takes exactly the 200 pixels given, and the search-folder box and the tree
    // fill its whole width.
    window->widgets().splitter->setSizes({200, 493});
    EXPECT_EQ(window->widgets().leftPane->width(), 200);
    EXPECT_EQ(window->widgets().searchFolderBox->width(), 200);
    EXPECT_EQ(window->widgets().tree->width(), 200);
}

TEST_F(MainWindowTest, ExitAsksFirstAndTheCloseBoxDoesNot) {
    open();
    // With no scripted answer the question counts as No, so the window stays open and no settings
    // file is written.
    window->exitProgram(); // no scripted answer: No
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], (ShownMessage{MessageKind::Confirmation, MessageButtons::YesNo,
                                                 "終了します。よろしいですか？"}));
    EXPECT_FALSE(fs::exists(settingsFile));

    dialogs.answers.push_back(MessageAnswer::Yes);
    window->exitProgram();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(fs::exists(settingsFile));

    // A fresh window closed through its close box asks nothing but still writes the settings file.
    fs::remove(settingsFile);
    window.reset();
    dialogs.clear();
    open();
    window->close();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(fs::exists(settingsFile));
}

TEST_F(MainWindowTest, DestinationDialogSetsTheBoxAndFld2) {
    open();
    const fs::path out = dir.makeFolder("out");
    // The destination dialog has its own title and no filter. The chosen folder, with its trailing
    // slash, goes into both the box and the settings record.
    chooseDestination(out);
    ASSERT_EQ(dialogs.folderRequests.size(), 1u);
    EXPECT_EQ(dialogs.folderRequests[0].title, "保存先フォルダの指定");
    EXPECT_EQ(dialogs.folderRequests[0].filter, "");
    EXPECT_EQ(window->widgets().destinationBox->text().toStdString(), FolderText(out));
    EXPECT_EQ(window->settings().destinationFolder, FolderText(out));

    // Cancelling keeps the destination, and the second request opens at that folder.
    window->chooseDestinationFolder(); // cancelled
    EXPECT_EQ(dialogs.folderRequests[1].folder.toStdString(), FolderText(out));
    EXPECT_EQ(window->settings().destinationFolder, FolderText(out));

    window->close();
    EXPECT_EQ(savedSettings().first.destinationFolder, FolderText(out));
}

TEST_F(MainWindowTest, SettingsDialogEditsTheWindowsRecord) {
    open();
    // The modal run is replaced by a script that shows the dialog, picks version 1 and accepts.
    // The script's return value stands for the dialog's result, and modalRuns counts each run.
    dialogs.modalAction = [](QDialog& dialog) {
        dialog.show();
        auto& settings = static_cast<ui::SettingsDialog&>(dialog);
        settings.controls().versionList->setCurrentIndex(1);
        settings.acceptSettings();
        return settings.result();
    };
    window->openSettingsDialog();
    EXPECT_EQ(dialogs.modalRuns, 1);
    EXPECT_EQ(window->settings().targetVersionIndex, 1);
    // The settings button goes through the same modal run, counted as the second.
    window->widgets().settingsButton->click();
    EXPECT_EQ(dialogs.modalRuns, 2);
}

} // namespace
} // namespace torvane::testing
