// SPDX-License-Identifier: MIT
// The conversion settings dialog: what it shows for a settings record, what
// OK stores or refuses (with the focus moved), and that Cancel, Esc and the
// close box store nothing.
#include "ui/SettingsDialog.h"
#include "ui/UpDown.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace torvane::testing {
namespace {

// Compares fourteen Settings fields one by one. The tests use it to check that a refused or
// cancelled dialog left the record as it was.
bool SameSettings(const Settings& a, const Settings& b) {
    return a.destinationFolder == b.destinationFolder && a.fileName == b.fileName &&
           a.targetVersionIndex == b.targetVersionIndex && a.reencodeImages == b.reencodeImages &&
           a.deleteExtracted == b.deleteExtracted && a.imageFormat == b.imageFormat &&
           a.bmpColorMode == b.bmpColorMode && a.jpegQuality == b.jpegQuality &&
           a.tiffCompression == b.tiffCompression && a.colorDepthChange == b.colorDepthChange &&
           a.dither == b.dither && a.monoThreshold == b.monoThreshold && a.writeDxf == b.writeDxf &&
           a.dxfPaperUnits == b.dxfPaperUnits;
}

// Each show builds a new dialog on the fixture's own `settings`, so after OK a test reads what was
// stored straight from that member.
class SettingsDialogTest : public ::testing::Test {
protected:
    // Shows the dialog for `record` (not modally, so the test can act on it).
    void show(const Settings& record) {
        // Copied into the member first: the tests check `settings` afterwards, not `record`.
        settings = record;
        dialog = std::make_unique<ui::SettingsDialog>(settings);
        dialog->show();
        // processEvents lets the dialog finish showing, so the checks on focus and visibility see
        // it as the user would.
        QApplication::processEvents();
    }

    const ui::SettingsDialogControls& c() const { return dialog->controls(); }

    Settings settings;
    std::unique_ptr<ui::SettingsDialog> dialog;
};

TEST_F(SettingsDialogTest, ShowingLoadsTheRecordWithDefaultsForValuesOutOfRange) {
    // The expected state of each control for one record; bar is the quality slider, and iconv,
    // idele and idiza are the convertImages, deleteExtracted and dither boxes.
    struct Case {
        const char* what;
        Settings record;
        int version, format, colour, bmp, tiff;
        QString threshold, quality;
        int bar;
        bool iconv, idele, idiza;
    };
    Settings inRange;
    inRange.targetVersionIndex = 2;
    inRange.imageFormat = 4;
    inRange.colorDepthChange = 5;
    inRange.bmpColorMode = 6;
    inRange.tiffCompression = 6;
    // Threshold 0 and quality 100 are the ends of their ranges, so this case also shows that the
    // bounds count as in range.
    inRange.monoThreshold = 0;
    inRange.jpegQuality = 100;
    inRange.reencodeImages = 1;
    inRange.deleteExtracted = 7; // any non-zero value ticks its box
    inRange.dither = 1;
    // Each value lies just past its range. The radio groups fall back to button 0 (the BMP mode
    // too, although a default record shows 5), and the two boxes fall back to 128 and 75.
    Settings outOfRange;
    outOfRange.imageFormat = 6;
    outOfRange.colorDepthChange = -1;
    outOfRange.bmpColorMode = 7;
    outOfRange.tiffCompression = 99;
    outOfRange.monoThreshold = 300;
    outOfRange.jpegQuality = 101;
    const Case cases[] = {
        {"defaults", Settings{}, 0, 0, 0, 5, 0, "128", "75", 75, false, false, false},
        {"in range", inRange, 2, 4, 5, 6, 6, "0", "100", 100, true, true, true},
        {"out of range", outOfRange, 0, 0, 0, 0, 0, "128", "75", 75, false, false, false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        show(t.record);
        EXPECT_EQ(c().versionList->currentIndex(), t.version);
        EXPECT_EQ(c().imageFormatList->currentIndex(), t.format);
        EXPECT_EQ(c().colourChange->checkedId(), t.colour);
        EXPECT_EQ(c().bmpMode->checkedId(), t.bmp);
        EXPECT_EQ(c().tiffCompression->checkedId(), t.tiff);
        EXPECT_EQ(c().thresholdBox->text(), t.threshold);
        EXPECT_EQ(c().qualityBox->text(), t.quality);
        EXPECT_EQ(c().qualityBar->value(), t.bar);
        EXPECT_EQ(c().convertImages->isChecked(), t.iconv);
        EXPECT_EQ(c().deleteExtracted->isChecked(), t.idele);
        EXPECT_EQ(c().dither->isChecked(), t.idiza);
        // Whatever the record, showing opens on the first page with the version list focused.
        EXPECT_EQ(c().pages->currentIndex(), 0);
        EXPECT_EQ(dialog->focusWidget(), c().versionList);
    }
}

TEST_F(SettingsDialogTest, OkStoresEveryControl) {
    show(Settings{});
    // Controls are set directly, without key or mouse events, because acceptSettings reads them as
    // they stand.
    c().versionList->setCurrentIndex(3);
    c().convertImages->setChecked(true);
    c().deleteExtracted->setChecked(true);
    c().dither->setChecked(true);
    c().imageFormatList->setCurrentIndex(2);
    // A button's group id is the value stored: button(4) in colourChange gives colorDepthChange 4.
    c().colourChange->button(4)->setChecked(true);
    c().bmpMode->button(1)->setChecked(true);
    c().tiffCompression->button(6)->setChecked(true);
    // 255 is the threshold's upper bound and 0 the quality's lower bound; OK accepts both.
    c().thresholdBox->setText("255");
    c().qualityBox->setText("0");
    dialog->acceptSettings();

    Settings expected;
    expected.targetVersionIndex = 3;
    expected.reencodeImages = 1;
    expected.deleteExtracted = 1;
    expected.dither = 1;
    expected.imageFormat = 2;
    expected.colorDepthChange = 4;
    expected.bmpColorMode = 1;
    expected.tiffCompression = 6;
    expected.monoThreshold = 255;
    expected.jpegQuality = 0;
    EXPECT_TRUE(SameSettings(settings, expected));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SettingsDialogTest, OkChecksBothNumbersAndMovesTheFocus) {
    struct Case {
        QString threshold, quality;
        bool accepted;
        // Pointer to the member naming the box that must hold the focus after a refusal; null in
        // the rows that are accepted.
        QLineEdit* ui::SettingsDialogControls::*focus; // when refused
        int storedThreshold, storedQuality;            // when accepted
    };
    using C = ui::SettingsDialogControls;
    const Case cases[] = {
        {"", "", true, nullptr, 0, 0},      // empty texts count as 0
        {"abc", "9x", true, nullptr, 0, 0}, // so do texts that are no number
        {"256", "50", false, &C::thresholdBox, 0, 0},
        {"-1", "50", false, &C::thresholdBox, 0, 0},
        {"10", "101", false, &C::qualityBox, 0, 0},
        {"999", "-5", false, &C::thresholdBox, 0, 0}, // the threshold is checked first
        {" 7", "100", true, nullptr, 7, 100},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.threshold.toStdString() + " / " + t.quality.toStdString());
        Settings record;
        // Starting at 1 and 2 tells a stored 0 (from an empty text) apart from nothing being
        // stored.
        record.monoThreshold = 1;
        record.jpegQuality = 2;
        show(record);
        c().thresholdBox->setText(t.threshold);
        c().qualityBox->setText(t.quality);
        dialog->acceptSettings();
        if (t.accepted) {
            EXPECT_EQ(settings.monoThreshold, t.storedThreshold);
            EXPECT_EQ(settings.jpegQuality, t.storedQuality);
            EXPECT_FALSE(dialog->isVisible());
        } else {
            // A refusal stores neither number, not even the valid one, keeps the dialog open and
            // turns to page 1, where both boxes are.
            EXPECT_TRUE(SameSettings(settings, record));
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(c().pages->currentIndex(), 1);
            // c().*t.focus reads the box that the row names through its member pointer.
            EXPECT_EQ(dialog->focusWidget(), c().*t.focus);
        }
    }
}

// Item 4 of the version list is DXF. It is shown whenever writeDxf is set, whatever
// targetVersionIndex holds. The units list always shows dxfPaperUnits but is enabled only with
// DXF. A target of 4 without DXF leaves no item current (-1).
TEST_F(SettingsDialogTest, DxfFollowsTheVersionsAndItsUnitsAreChosenWhileItIs) {
    struct Case {
        const char* what;
        int32_t target, dxf, paperUnits;
        int item, unitsItem;
        bool unitsEnabled;
    };
    const Case cases[] = {
        {"a version", 1, 0, 0, 1, 0, false},
        {"a version, paper units kept for DXF", 3, 0, 1, 3, 1, false},
        {"DXF, the last version kept", 2, 1, 0, 4, 0, true},
        {"DXF in paper millimetres", 0, 1, 1, 4, 1, true},
        {"an index that names no version", 4, 0, 0, -1, 0, false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        Settings record;
        record.targetVersionIndex = t.target;
        record.writeDxf = t.dxf;
        record.dxfPaperUnits = t.paperUnits;
        show(record);
        EXPECT_EQ(c().versionList->currentIndex(), t.item);
        EXPECT_EQ(c().dxfUnitsList->currentIndex(), t.unitsItem);
        EXPECT_EQ(c().dxfUnitsList->isEnabled(), t.unitsEnabled);
    }
}

// Choosing DXF leaves targetVersionIndex at 2. Choosing a version later clears writeDxf, and the
// paper units stay 1.
TEST_F(SettingsDialogTest, ChoosingDxfKeepsTheVersionForTheNextChoice) {
    Settings record;
    record.targetVersionIndex = 2;
    show(record);
    c().versionList->setCurrentIndex(4);
    EXPECT_TRUE(c().dxfUnitsList->isEnabled());
    c().dxfUnitsList->setCurrentIndex(1);
    dialog->acceptSettings();
    EXPECT_EQ(settings.writeDxf, 1);
    EXPECT_EQ(settings.dxfPaperUnits, 1);
    EXPECT_EQ(settings.targetVersionIndex, 2);

    // Shown again: DXF in paper millimetres; a version chosen ends DXF.
    dialog->show();
    // The same dialog, shown again, reloads from `settings`, which now has writeDxf 1, so DXF is
    // current again.
    EXPECT_EQ(c().versionList->currentIndex(), 4);
    EXPECT_EQ(c().dxfUnitsList->currentIndex(), 1);
    c().versionList->setCurrentIndex(1);
    EXPECT_FALSE(c().dxfUnitsList->isEnabled());
    dialog->acceptSettings();
    EXPECT_EQ(settings.writeDxf, 0);
    EXPECT_EQ(settings.targetVersionIndex, 1);
    EXPECT_EQ(settings.dxfPaperUnits, 1);
}

// With no item current, OK is refused even from page 1: the dialog turns back to page 0 and
// focuses the version list.
TEST_F(SettingsDialogTest, OkWithoutVersionGoesBackToTheVersionList) {
    show(Settings{});
    c().pages->setCurrentIndex(1);
    c().versionList->setCurrentIndex(-1);
    dialog->acceptSettings();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(c().pages->currentIndex(), 0);
    EXPECT_EQ(dialog->focusWidget(), c().versionList);
}

// A stored 300 is shown as 128 (see the first test), so OK stores 128 although nothing was typed.
TEST_F(SettingsDialogTest, ThresholdOutOfRangeInTheRecordIsStoredAs128) {
    Settings record;
    record.monoThreshold = 300;
    show(record);
    dialog->acceptSettings();
    EXPECT_EQ(settings.monoThreshold, 128);
}

TEST_F(SettingsDialogTest, QualityBoxAndSliderShowOneValue) {
    show(Settings{});
    c().qualityBar->setValue(40);
    EXPECT_EQ(c().qualityBox->text(), "40");

    // Typing moves the slider and keeps the text as typed.
    c().qualityBox->clear();
    // keyClicks sends one key per character, so the box passes through "0", "05" and "050", and
    // the slider follows each text that is in range.
    QTest::keyClicks(c().qualityBox, "050");
    EXPECT_EQ(c().qualityBar->value(), 50);
    EXPECT_EQ(c().qualityBox->text(), "050");

    // The next step of the slider starts from the typed value.
    c().qualityBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The slider steps from 50 to 51 and rewrites the text as "51", which drops the typed leading
    // zero.
    EXPECT_EQ(c().qualityBox->text(), "51");

    // A number out of range leaves the slider at the last one in range
    // ("10" on the way to "101"); OK refuses it.
    c().qualityBox->selectAll();
    QTest::keyClicks(c().qualityBox, "101");
    // "1", then "10", are in range; "101" is not, so the slider keeps 10 while the box shows
    // "101".
    EXPECT_EQ(c().qualityBar->value(), 10);
    dialog->acceptSettings();
    EXPECT_TRUE(dialog->isVisible());

    c().qualityBox->selectAll();
    QTest::keyClicks(c().qualityBox, "7");
    EXPECT_EQ(c().qualityBar->value(), 7);
    dialog->acceptSettings();
    EXPECT_EQ(settings.jpegQuality, 7);
}

// stepBy clamps to 0..255: 255+1 stays 255 and 0-1 stays 0. The unreadable "x" counts as 0, so +1
// gives 1. The text 300 is taken as 255 before the step, so -1 gives 254.
TEST_F(SettingsDialogTest, ThresholdArrowsStayWithinTheirRange) {
    show(Settings{});
    const struct {
        QString text;
        int steps;
        QString result;
    } cases[] = {
        {"255", 1, "255"}, {"0", -1, "0"}, {"128", 2, "130"}, {"x", 1, "1"}, {"300", -1, "254"}};
    for (const auto& t : cases) {
        c().thresholdBox->setText(t.text);
        c().thresholdUpDown->stepBy(t.steps);
        EXPECT_EQ(c().thresholdBox->text(), t.result) << t.text.toStdString();
    }
}

TEST_F(SettingsDialogTest, CancelEscAndCloseStoreNothing) {
    // Three ways of leaving without OK; each must end with Rejected and an unchanged record.
    const std::pair<const char*, std::function<void(ui::SettingsDialog&)>> ways[] = {
        {"cancel button", [](ui::SettingsDialog& d) { d.controls().cancelButton->click(); }},
        {"Esc", [](ui::SettingsDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](ui::SettingsDialog& d) { d.close(); }},
    };
    // Each way gets a new dialog from show, with its own copy of the record.
    for (const auto& [what, leave] : ways) {
        SCOPED_TRACE(what);
        Settings record;
        record.targetVersionIndex = 1;
        show(record);
        c().versionList->setCurrentIndex(3);
        c().convertImages->setChecked(true);
        c().thresholdBox->setText("12");
        leave(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_TRUE(SameSettings(settings, record));

        // Showing it again reloads the record, not what was typed.
        dialog->show();
        // Reloaded from the record: version 1, images box unticked, and the threshold box showing
        // 128, the value a default record shows, instead of the typed 12.
        EXPECT_EQ(c().versionList->currentIndex(), 1);
        EXPECT_FALSE(c().convertImages->isChecked());
        EXPECT_EQ(c().thresholdBox->text(), "128");
    }
}

// Fixes the dialog's size at 487 × 376, five version items with DXF last, two unit items, OK as
// the default button, and a threshold box limited to three characters.
TEST_F(SettingsDialogTest, DialogHasItsDesignedFrame) {
    show(Settings{});
    EXPECT_EQ(dialog->windowTitle(), "変換設定");
    EXPECT_EQ(dialog->size(), QSize(487, 376));
    EXPECT_EQ(c().pages->tabText(0), "バージョン指定(&V)");
    EXPECT_EQ(c().pages->tabText(1), "画像展開(&I)");
    EXPECT_EQ(c().versionList->itemText(2), "Ver.3.51形式");
    EXPECT_EQ(c().versionList->count(), 5);
    EXPECT_EQ(c().versionList->itemText(4), "DXF形式");
    EXPECT_EQ(c().dxfUnitsList->itemText(0), "実寸 (mm)");
    EXPECT_EQ(c().dxfUnitsList->itemText(1), "図寸 (mm)");
    EXPECT_EQ(c().imageFormatList->count(), 6);
    EXPECT_EQ(c().bmpMode->buttons().size(), 7);
    EXPECT_EQ(c().tiffCompression->button(3)->text(), "GROUP3 2D");
    EXPECT_TRUE(c().okButton->isDefault());
    EXPECT_EQ(c().thresholdBox->maxLength(), 3);
}

} // namespace
} // namespace torvane::testing
