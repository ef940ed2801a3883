// SPDX-License-Identifier: MIT
// Dialogs shown for real: QMessageBox, QFileDialog, QDesktopServices.
#pragma once

#include "ui/Dialogs.h"

#include <QFileDialog>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace torvane::ui {

// The folder dialog as chooseFolder shows it; its accept button takes the
// folder that is open when nothing is selected.
std::unique_ptr<QFileDialog> MakeFolderDialog(const FolderDialogRequest& request, QWidget* parent);

class QtDialogs : public Dialogs {
public:
    // Boxes and dialogs are centred on `parent` once it is set.
    void setParentWidget(QWidget* parent) { parent_ = parent; }

    void beep() override;
    MessageAnswer showMessage(MessageKind kind, MessageButtons buttons,
                              const QString& text) override;
    std::optional<QString> chooseFolder(const FolderDialogRequest& request) override;
    int runModal(QDialog& dialog) override;
    void openWithDefaultProgram(const QString& path) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace torvane::ui
