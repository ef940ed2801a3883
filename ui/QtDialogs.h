// Dialogs shown for real: QMessageBox, QFileDialog, QDesktopServices.
#pragma once

#include "ui/Dialogs.h"

#include <QPointer>
#include <QWidget>

namespace torvane::ui {

class QtDialogs : public Dialogs {
public:
    // Boxes and dialogs are centred on `parent` once it is set.
    void setParentWidget(QWidget* parent) { parent_ = parent; }

    void beep() override;
    MessageAnswer showMessage(MessageKind kind, MessageButtons buttons,
                              const QString& text) override;
    std::optional<QString> chooseFile(const FileDialogRequest& request) override;
    int runModal(QDialog& dialog) override;
    void openWithDefaultProgram(const QString& path) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace torvane::ui
