// SPDX-License-Identifier: MIT
// The preview beside the file list: the selected drawing, the converted one
// after a conversion, hiding it and keeping its width in the settings file.
#include "TestDrawings.h"
#include "WindowFixture.h"
#include "settings/PreviewSettings.h"
#include "ui/PreviewPane.h"

#include <QSplitter>

namespace torvane::testing {
namespace {

using ui::MessageAnswer;

// Fixture for the preview tests. Each test starts from a work folder with one drawing and one
// non-drawing file in src, and calls listSource before select so that the grid has rows to pick.
class PreviewTest : public WindowTest {
protected:
    // a.jww holds a drawing and notes.txt only text, so one listing lets a test compare the
    // preview for a drawing and for something that is not one.
    void SetUp() override {
        root = dir.makeFolder("work");
        source = root / "src";
        fs::create_directories(source);
        WriteFile(source / "a.jww", DrawingBytes(700));
        WriteFile(source / "notes.txt", TextBytes("hello"));
    }

    // Picks the first file type, searches from root and clicks src, so the grid lists src's two
    // files.
    void listSource() {
        open();
        window->widgets().fileTypeList->setCurrentIndex(0);
        chooseSearchFolder(root);
        clickFolder(source);
    }

    // Makes the named file's row current in column 0; the tests expect the preview to follow the
    // grid's current cell.
    void select(const std::string& name) { window->widgets().grid->setCurrentCell(rowOf(name), 0); }

    ui::PreviewPane& preview() { return *window->widgets().preview; }

    fs::path root, source;
};

TEST_F(PreviewTest, ShowsTheSelectedDrawingFittedToThePane) {
    listSource();
    select("a.jww");
    ASSERT_TRUE(preview().showsPicture()) << preview().message().toStdString();
    const QRectF picture = preview().canvas()->pictureRect();
    // The picture keeps the sheet's 420:297 proportion, within 0.02.
    EXPECT_NEAR(picture.width() / picture.height(), 420.0 / 297.0, 0.02);
    // Fitted means one side reaches the canvas, within 9 pixels of margin; the other side falls
    // short by as much as the proportions differ.
    EXPECT_TRUE(picture.width() >= preview().canvas()->width() - 9 ||
                picture.height() >= preview().canvas()->height() - 9);

    // For a file that is no drawing, the picture goes away and a message takes its place.
    select("notes.txt");
    EXPECT_FALSE(preview().showsPicture());
    EXPECT_EQ(preview().message(), "図面ではありません。");
}

TEST_F(PreviewTest, ShowsTheConvertedDrawingOnceItIsWritten) {
    const fs::path destination = root / "dst";
    fs::create_directories(destination);
    listSource();
    chooseDestination(destination);
    select("a.jww");
    // dst is still empty, so there is no converted file to show and the button stays off.
    EXPECT_FALSE(preview().convertedButton()->isEnabled());

    // The queued Yes answers the confirmation that convertSelectedFiles asks for; waitForBatch
    // lets the batch finish before the file is checked.
    dialogs.answers.push_back(MessageAnswer::Yes);
    window->convertSelectedFiles();
    waitForBatch();
    ASSERT_TRUE(fs::exists(destination / "a.jww"));
    EXPECT_TRUE(preview().convertedButton()->isEnabled());
    preview().convertedButton()->setChecked(true);
    EXPECT_TRUE(preview().showsConverted());
    EXPECT_TRUE(preview().showsPicture());
}

TEST_F(PreviewTest, AWrittenDxfIsNamedNotDrawn) {
    const fs::path destination = root / "dst";
    fs::create_directories(destination);
    // An a.jww already in dst must not enable the button: once writeDxf is set, the converted view
    // looks for a.dxf.
    WriteFile(destination / "a.jww", DrawingBytes(600)); // an earlier conversion to a version
    listSource();
    chooseDestination(destination);
    window->settings().writeDxf = 1;
    select("a.jww");
    EXPECT_FALSE(preview().convertedButton()->isEnabled()); // no a.dxf yet

    dialogs.answers.push_back(MessageAnswer::Yes);
    window->convertSelectedFiles();
    waitForBatch();
    ASSERT_TRUE(fs::exists(destination / "a.dxf"));
    EXPECT_TRUE(preview().convertedButton()->isEnabled());
    preview().convertedButton()->setChecked(true);
    EXPECT_TRUE(preview().showsConverted());
    // The DXF is chosen as the converted view but is only named: a message, no picture.
    EXPECT_FALSE(preview().showsPicture());
    EXPECT_EQ(preview().message(), "DXFファイルは表示できません。");
}

TEST_F(PreviewTest, HidesAndKeepsItsWidthAcrossRuns) {
    open();
    // The splitter applies the new sizes only when events are processed, so the width is read
    // after processEvents.
    window->widgets().previewSplitter->setSizes({300, 200});
    QCoreApplication::processEvents();
    const int width = preview().width();
    window->widgets().previewItem->setChecked(false);
    EXPECT_FALSE(preview().isVisible());
    // Closing writes the preview's visibility and width to settingsFile, which the test then reads
    // back directly.
    window->close();
    const PreviewSettings saved = LoadPreviewSettings(settingsFile);
    EXPECT_FALSE(saved.visible);
    EXPECT_EQ(saved.width, width);

    // The second run reads the same file, so it starts with the preview hidden, and showing the
    // preview restores the saved width.
    open();
    EXPECT_FALSE(window->widgets().previewItem->isChecked());
    EXPECT_FALSE(preview().isVisible());
    window->widgets().previewItem->setChecked(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(preview().width(), width);
}

} // namespace
} // namespace torvane::testing
