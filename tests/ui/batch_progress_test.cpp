// SPDX-License-Identifier: MIT
// The batch while it runs, on a folder of a few hundred drawings: the window
// shows the progress and takes no input that could start or change anything;
// "中止" and closing the window stop it after the file being converted; a
// click on "変換" meanwhile is not kept for later.
#include "TestDrawings.h"
#include "WindowFixture.h"

#include "formats/jww/Jww.h"
#include "ui/PreviewPane.h"

#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>

#include <array>
#include <cstdio>
#include <functional>

namespace torvane::testing {
namespace {

using ui::MessageAnswer;
using ui::MessageButtons;
using ui::MessageKind;

constexpr int kDrawings = 300;

std::string DrawingName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "d%03d.jww", i);
    return name;
}

class BatchProgressTest : public WindowTest {
protected:
    void SetUp() override {
        const fs::path root = dir.makeFolder("work");
        source = root / "src";
        destination = root / "dst";
        fs::create_directories(source);
        fs::create_directories(destination);
        const std::vector<uint8_t> drawing = DrawingBytes(700);
        for (int i = 0; i < kDrawings; ++i)
            WriteFile(source / DrawingName(i), drawing);
        open();
        chooseSearchFolder(root);
        clickFolder(source);
        chooseDestination(destination);
        window->fileList().SortBy(ui::kNameColumn);
        window->selectAllRows();
    }

    QProgressBar& progress() { return *window->widgets().batchProgress; }

    // Runs `step` each time the progress moves on, on the window's thread, as
    // the batch's reports arrive; the batch is still running then.
    void onProgress(std::function<void(int rowsDone)> step) {
        QObject::connect(&progress(), &QProgressBar::valueChanged, window.get(),
                         [this, step](int value) {
                             if (window->batchRunning() && value > 0)
                                 step(value);
                         });
    }

    void startBatch() {
        dialogs.answers.push_back(MessageAnswer::Yes);
        window->convertSelectedFiles();
    }

    // The counts of a status text with the totals, or -1s when it has none.
    std::array<int, 3> totals(const QString& text, const QString& ending) {
        const QRegularExpression totals("^変換作業を" + ending +
                                        "しました。（変換:(\\d+)　欠落:(\\d+)　失敗:(\\d+)）$");
        const QRegularExpressionMatch match = totals.match(text);
        if (!match.hasMatch())
            return {-1, -1, -1};
        return {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()};
    }

    // Every file of the destination, each a complete drawing of version 6.00.
    std::vector<std::string> completeOutputs() {
        std::vector<std::string> names;
        for (const std::string& name : SortedFileNames(destination)) {
            JwwDocument doc;
            EXPECT_TRUE(ReadJwwFile(doc, destination / name)) << name;
            EXPECT_EQ(doc.header.version, kVersion600) << name;
            names.push_back(name);
        }
        return names;
    }

    fs::path source, destination;
};

TEST_F(BatchProgressTest, WhileItRunsTheWindowShowsTheProgressAndTakesNoInput) {
    const ui::MainWindowWidgets& w = window->widgets();
    const std::pair<const char*, QWidget*> disabled[] = {
        {"変換", w.convertButton},
        {"list", w.grid},
        {"tree", w.tree},
        {"search folder", w.searchFolderBox},
        {"destination", w.destinationBox},
        {"参照", w.browseButton},
        {"変換設定", w.settingsButton},
        {"全選択", w.selectAllButton},
        {"file type", w.fileTypeList},
        {"preview", w.preview},
    };
    const QAction* const disabledItems[] = {w.searchFolderItem, w.destinationItem, w.settingsItem,
                                            w.fileTypeItems[0]};
    int checks = 0;
    onProgress([&](int) {
        if (checks++ > 0)
            return;
        for (const auto& [what, control] : disabled)
            EXPECT_FALSE(control->isEnabled()) << what;
        for (const QAction* item : disabledItems)
            EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
        EXPECT_TRUE(w.batchProgress->isVisible());
        EXPECT_EQ(w.batchProgress->maximum(), kDrawings);
        EXPECT_TRUE(w.stopButton->isVisible() && w.stopButton->isEnabled());
        EXPECT_TRUE(
            window->statusText().contains(QRegularExpression("^「d\\d{3}\\.jww」を変換中です。$")))
            << status();
    });
    startBatch();
    EXPECT_TRUE(window->batchRunning()); // the call returns while the files convert
    int highest = 0;
    QObject::connect(&progress(), &QProgressBar::valueChanged, window.get(),
                     [&](int value) { highest = std::max(highest, value); });
    waitForBatch();

    EXPECT_GT(checks, 0);
    EXPECT_EQ(highest, kDrawings); // the progress reached the total
    EXPECT_EQ(status(), "変換作業を完了しました。（変換:300　欠落:0　失敗:0）");
    for (const auto& [what, control] : disabled)
        EXPECT_TRUE(control->isEnabled()) << what;
    for (const QAction* item : disabledItems)
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    EXPECT_FALSE(w.batchProgress->isVisible());
    EXPECT_FALSE(w.stopButton->isVisible());
    EXPECT_EQ(completeOutputs().size(), size_t(kDrawings));
}

TEST_F(BatchProgressTest, StopEndsTheBatchAfterTheFileBeingConverted) {
    bool clicked = false;
    onProgress([&](int) {
        if (clicked)
            return;
        clicked = true;
        QTest::mouseClick(window->widgets().stopButton, Qt::LeftButton);
        EXPECT_EQ(status(), "変換中のファイルが終わりしだい中止します。");
        EXPECT_FALSE(window->widgets().stopButton->isEnabled());
    });
    startBatch();
    waitForBatch();

    const std::array<int, 3> counts = totals(window->statusText(), "中止");
    EXPECT_GE(counts[0], 1) << status();
    EXPECT_LT(counts[0], kDrawings) << status();
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(counts[2], 0);
    // As many outputs as the status counts, each complete, and nothing else:
    // no temporary file, no image folder, no file cut short.
    const std::vector<std::string> outputs = completeOutputs();
    EXPECT_EQ(outputs.size(), size_t(counts[0]));
    for (size_t i = 0; i < outputs.size(); ++i)
        EXPECT_EQ(outputs[i], DrawingName(static_cast<int>(i))); // the first rows, in order
    EXPECT_EQ(dialogs.modalRuns, 0);                             // nothing failed
    EXPECT_TRUE(window->widgets().convertButton->isEnabled());
}

TEST_F(BatchProgressTest, ClicksOnConvertDuringTheBatchStartNothingAfterIt) {
    // The user's earlier outputs, which the batch keeps as backups.
    for (int i = 0; i < kDrawings; ++i)
        WriteFile(destination / DrawingName(i), TextBytes("previous " + std::to_string(i)));
    dialogs.answers = {MessageAnswer::Yes, MessageAnswer::Yes, MessageAnswer::Yes};
    QPushButton* convert = window->widgets().convertButton;
    int clicks = 0;
    onProgress([&](int rowsDone) {
        if (rowsDone > 3)
            return;
        QTest::mouseClick(convert, Qt::LeftButton);
        QTest::keyClick(convert, Qt::Key_Space);
        window->convertSelectedFiles(); // however it is reached
        ++clicks;
    });
    window->convertSelectedFiles();
    waitForBatch();
    // Whatever may still be queued.
    QTest::qWait(100);

    EXPECT_GT(clicks, 0);
    EXPECT_FALSE(window->batchRunning());
    ASSERT_EQ(dialogs.messages.size(), 1u); // the one question
    EXPECT_EQ(dialogs.messages[0].text, "変換を開始します。よろしいですか？");
    EXPECT_EQ(status(), "変換作業を完了しました。（変換:300　欠落:0　失敗:0）");
    for (int i = 0; i < kDrawings; ++i) {
        fs::path backup = destination / DrawingName(i);
        backup.replace_extension(".BAK");
        ASSERT_EQ(ReadFile(backup), TextBytes("previous " + std::to_string(i))) << backup;
    }
}

TEST_F(BatchProgressTest, ClosingDuringTheBatchAsksAndStopsItBeforeClosing) {
    bool askedOnce = false, closedDuringBatch = false;
    onProgress([&](int) {
        if (!askedOnce) {
            askedOnce = true;
            dialogs.answers.push_back(MessageAnswer::No);
            window->close(); // No: the batch goes on
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(window->batchRunning());
        } else if (!closedDuringBatch) {
            closedDuringBatch = true;
            dialogs.answers.push_back(MessageAnswer::Yes);
            window->close(); // Yes: stops, and closes once the file being converted is done
            EXPECT_TRUE(window->batchRunning());
        }
    });
    startBatch();
    waitForBatch();

    ASSERT_TRUE(closedDuringBatch);
    const ShownMessage question{MessageKind::Confirmation, MessageButtons::YesNo,
                                "変換作業を中止して終了します。よろしいですか？"};
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[1], question);
    EXPECT_EQ(dialogs.messages[2], question);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(fs::exists(settingsFile)); // closed as always: the settings are saved
    const std::array<int, 3> counts = totals(window->statusText(), "中止");
    EXPECT_GE(counts[0], 2) << status();
    EXPECT_LT(counts[0], kDrawings) << status();
    EXPECT_EQ(completeOutputs().size(), size_t(counts[0]));
}

TEST_F(BatchProgressTest, ExitDuringTheBatchAsksOnlyWhetherToStopIt) {
    bool exited = false;
    onProgress([&](int) {
        if (exited)
            return;
        exited = true;
        dialogs.answers.push_back(MessageAnswer::Yes);
        window->exitProgram();
    });
    startBatch();
    waitForBatch();

    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, "変換作業を中止して終了します。よろしいですか？");
    EXPECT_FALSE(window->isVisible());
}

} // namespace
} // namespace torvane::testing
