// SPDX-License-Identifier: MIT
#include "ui/BatchProblemsDialog.h"

#include "ui/Fonts.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace torvane::ui {

BatchProblemsDialog::BatchProblemsDialog(std::span<const BatchProblem> problems, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("変換できなかったファイル");
    setFont(PGothicFont(12));
    resize(640, 320);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QString("%1 個のファイルを変換できませんでした。理由は次の通りです。")
                       .arg(problems.size())));
    list_ = new QPlainTextEdit;
    list_->setReadOnly(true);
    list_->setLineWrapMode(QPlainTextEdit::NoWrap);
    list_->setFont(GothicFont(12));
    list_->setPlainText(QString::fromStdString(ProblemListText(problems)));
    // The reasons line up after the longest file name.
    int nameWidth = 0;
    for (const BatchProblem& problem : problems)
        nameWidth = std::max(nameWidth, list_->fontMetrics().horizontalAdvance(
                                            QString::fromStdString(problem.fileName)));
    list_->setTabStopDistance(nameWidth + list_->fontMetrics().horizontalAdvance("  "));
    layout->addWidget(list_, 1);

    auto* buttons = new QDialogButtonBox;
    QPushButton* copy = buttons->addButton("コピー (&C)", QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton("閉じる", QDialogButtonBox::RejectRole);
    copy->setAutoDefault(false);
    close->setDefault(true);
    connect(copy, &QPushButton::clicked, this, [this] { copyList(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void BatchProblemsDialog::copyList() {
    QApplication::clipboard()->setText(listText());
}

void ShowBatchProblems(Dialogs& dialogs, std::span<const BatchProblem> problems, QWidget* parent) {
    if (problems.empty())
        return;
    BatchProblemsDialog dialog(problems, parent);
    dialogs.runModal(dialog);
}

} // namespace torvane::ui
