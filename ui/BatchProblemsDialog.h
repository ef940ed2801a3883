// SPDX-License-Identifier: MIT
// The list shown after a batch in which files failed, were refused or were
// passed over: each file's name with its reason, in two columns that fit the
// dialog (the whole path and the whole text as tooltips); "コピー" copies the
// whole paths with the reasons.
#pragma once

#include "ui/BatchProblems.h"
#include "ui/Dialogs.h"

#include <QDialog>
#include <QTableWidget>

namespace torvane::ui {

enum ProblemColumn : int { kProblemNameColumn, kProblemReasonColumn, kProblemColumns };

class BatchProblemsDialog : public QDialog {
public:
    BatchProblemsDialog(std::span<const BatchProblem> problems, QWidget* parent = nullptr);

    QTableWidget& table() const { return *table_; }
    // What "コピー" copies: one line per file, the whole path, a tab and the reason.
    QString listText() const { return listText_; }
    void copyList();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTableWidget* table_ = nullptr;
    QString listText_;
};

// Shows the list modally through `dialogs` when there is anything to show.
void ShowBatchProblems(Dialogs& dialogs, std::span<const BatchProblem> problems, QWidget* parent);

} // namespace torvane::ui
