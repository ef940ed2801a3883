// SPDX-License-Identifier: MIT
#include "ui/QtDialogs.h"

#include "ui/WindowTexts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace torvane::ui {
namespace {

// An enum value outside the three cases falls through to NoIcon, and CaptionOf likewise gives an
// empty caption.
QMessageBox::Icon IconOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QString CaptionOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Error:
        return texts::kErrorTitle;
    case MessageKind::Information:
        return texts::kInformationTitle;
    case MessageKind::Confirmation:
        return texts::kConfirmationTitle;
    }
    return {};
}

} // namespace

void QtDialogs::beep() {
    QApplication::beep();
}

MessageAnswer QtDialogs::showMessage(MessageKind kind, MessageButtons buttons,
                                     const QString& text) {
    // The box starts with no buttons, so the ones added below are its only ones. parent_ is a
    // QPointer, so a destroyed parent reads as null and the box is shown without a parent.
    QMessageBox box(IconOf(kind), CaptionOf(kind), text, QMessageBox::NoButton, parent_);
    // An Ok box always answers Ok, however it was closed.
    if (buttons == MessageButtons::Ok) {
        box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
        box.exec();
        return MessageAnswer::Ok;
    }
    // Enter chooses Yes and Esc chooses No. Any ending other than choosing Yes answers No.
    QPushButton* yes = box.addButton(texts::kYesButton, QMessageBox::YesRole);
    QPushButton* no = box.addButton(texts::kNoButton, QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
}

std::unique_ptr<QFileDialog> MakeFolderDialog(const FolderDialogRequest& request, QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent, request.title, request.folder);
    // Qt's own dialog behaves the same on every desktop. In folder mode it
    // still lists the files (those of the filter), so the user sees which
    // folder holds the drawings.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!request.filter.isEmpty())
        dialog->setNameFilter(request.filter);
    return dialog;
}

std::optional<QString> QtDialogs::chooseFolder(const FolderDialogRequest& request) {
    const std::unique_ptr<QFileDialog> dialog = MakeFolderDialog(request, parent_);
    // A cancelled dialog, or one accepted with nothing selected, gives nullopt. Otherwise the
    // answer is the first selected path, which in Directory mode is the folder.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().first();
}

int QtDialogs::runModal(QDialog& dialog) {
    return dialog.exec();
}

void QtDialogs::openWithDefaultProgram(const QString& path) {
    // The path is turned into a file URL, so the desktop opens it with the default program for its
    // type.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace torvane::ui
