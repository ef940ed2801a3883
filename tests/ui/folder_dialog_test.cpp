// SPDX-License-Identifier: MIT
// The folder dialog: the folder that is open in it, navigated to or typed,
// is taken in one step, also when it holds nothing but sub-folders.
#include "support/TempDir.h"
#include "ui/QtDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

// Returns the Open button of the dialog's button box, or null when the dialog has no button box;
// each case asserts it is non-null before any action clicks it.
QPushButton* AcceptButton(QFileDialog& dialog) {
    auto* box = dialog.findChild<QDialogButtonBox*>();
    return box ? box->button(QDialogButtonBox::Open) : nullptr;
}

// Looked up by its object name, so this is null when the dialog holds no line edit called
// "fileNameEdit"; the loop asserts that before acting.
QLineEdit* NameField(QFileDialog& dialog) {
    return dialog.findChild<QLineEdit*>("fileNameEdit");
}

TEST(FolderDialogTest, TheOpenFolderIsTakenInOneStep) {
    TempDir dir;
    const fs::path start = dir.makeFolder("start");
    // This folder holds only the two folders a and b and no file, so nothing inside it can be
    // picked as a file; the folder itself must still be accepted.
    const fs::path only = start / "only sub-folders";
    fs::create_directories(only / "a");
    fs::create_directories(only / "b");
    const fs::path typed = dir.makeFolder("typed");

    const struct {
        const char* what;
        std::function<void(QFileDialog&)> act;
        fs::path taken;
    } cases[] = {
        {"opened as it is", [](QFileDialog& d) { AcceptButton(d)->click(); }, start},
        {"navigated to",
         [&](QFileDialog& d) {
             // Navigating changes the dialog's directory. The processEvents call lets the dialog
             // update before the button's enabled state is read.
             d.setDirectory(QString::fromStdString(only.string()));
             QApplication::processEvents();
             // An ASSERT inside the lambda returns only from the lambda, not from the test, yet a
             // failure still marks the test failed.
             ASSERT_TRUE(AcceptButton(d)->isEnabled());
             AcceptButton(d)->click();
         },
         only},
        {"typed and confirmed with Enter",
         [&](QFileDialog& d) {
             NameField(d)->setText(QString::fromStdString(typed.string()));
             // Enter in the name field confirms the typed folder without the Open button being
             // clicked.
             QTest::keyClick(NameField(d), Qt::Key_Return);
         },
         typed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ui::FolderDialogRequest request{"検索フォルダの指定",
                                              QString::fromStdString(start.string()),
                                              "JWW形式ファイル(*.jww);;全てのファイル(*.*)"};
        // Each case builds a fresh dialog opened at "start", so the navigation of one case cannot
        // carry into the next.
        const std::unique_ptr<QFileDialog> dialog = ui::MakeFolderDialog(request, nullptr);
        EXPECT_EQ(dialog->windowTitle(), request.title);
        // The dialog is shown and given one pass of events before its button box and name field
        // are looked up and used.
        dialog->show();
        QApplication::processEvents();
        ASSERT_NE(AcceptButton(*dialog), nullptr);
        ASSERT_NE(NameField(*dialog), nullptr);
        c.act(*dialog);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        // Exactly one path must be selected, and it is compared as an fs::path with the folder the
        // case expects.
        ASSERT_EQ(dialog->selectedFiles().size(), 1);
        EXPECT_EQ(fs::path(dialog->selectedFiles().first().toStdString()), c.taken);
    }
}

} // namespace
} // namespace torvane::testing
