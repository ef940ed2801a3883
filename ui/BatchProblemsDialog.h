// SPDX-License-Identifier: MIT
// The list shown after a batch in which files failed or were refused: each
// file with its reason, in a text the user can select and copy.
#pragma once

#include "ui/BatchProblems.h"
#include "ui/Dialogs.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>

namespace torvane::ui {

class BatchProblemsDialog : public QDialog {
public:
    BatchProblemsDialog(std::span<const BatchProblem> problems, QWidget* parent = nullptr);

    QString listText() const { return list_->toPlainText(); }
    void copyList(); // "コピー": the whole list to the clipboard

private:
    QPlainTextEdit* list_ = nullptr;
};

// Shows the list modally through `dialogs` when there is anything to show.
void ShowBatchProblems(Dialogs& dialogs, std::span<const BatchProblem> problems, QWidget* parent);

} // namespace torvane::ui
