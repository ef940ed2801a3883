// SPDX-License-Identifier: MIT
#include "ui/BatchProblemsDialog.h"

#include "ui/Fonts.h"
#include "ui/PathText.h"
#include "ui/WindowTexts.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace torvane::ui {
namespace {

// The name column takes at most this share of the list's width; the reason
// column has the rest, its texts wrapped.
constexpr double kLargestNameShare = 0.4;
// Wrapping measures every row again at each resize of the dialog: a longer
// list keeps its rows to one line, each reason whole in its tooltip.
constexpr int kMostWrappedRows = 500;

QTableWidgetItem* Cell(const QString& text, const QString& toolTip) {
    auto* item = new QTableWidgetItem(text);
    item->setToolTip(toolTip);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTableWidget* ProblemTable(std::span<const BatchProblem> problems) {
    auto* table = new QTableWidget(static_cast<int>(problems.size()), kProblemColumns);
    table->setHorizontalHeaderLabels(TextList(texts::kProblemHeaders));
    table->setFont(GothicFont(12));
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* header = table->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionResizeMode(kProblemNameColumn, QHeaderView::Interactive);
    header->setSectionResizeMode(kProblemReasonColumn, QHeaderView::Stretch);
    if (table->rowCount() <= kMostWrappedRows) {
        // Rows grow with their wrapped reasons, again whenever the columns change.
        table->setWordWrap(true);
        table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    } else {
        table->setWordWrap(false);
    }
    for (int row = 0; row < table->rowCount(); ++row) {
        const BatchProblem& problem = problems[static_cast<size_t>(row)];
        table->setItem(row, kProblemNameColumn,
                       Cell(FromBytes(problem.fileName), FromBytes(problem.path)));
        table->setItem(
            row, kProblemReasonColumn,
            Cell(QString::fromStdString(problem.reason), QString::fromStdString(problem.detail)));
    }
    return table;
}

} // namespace

BatchProblemsDialog::BatchProblemsDialog(std::span<const BatchProblem> problems, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(texts::kProblemsTitle);
    setFont(PGothicFont(12));
    resize(680, 340);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(FillText(texts::kProblemsIntro, {QString::number(problems.size())})));
    table_ = ProblemTable(problems);
    layout->addWidget(table_, 1);
    listText_ = FromBytes(ProblemListText(problems));

    auto* buttons = new QDialogButtonBox;
    QPushButton* copy = buttons->addButton(texts::kCopyButton, QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(texts::kCloseButton, QDialogButtonBox::RejectRole);
    copy->setAutoDefault(false);
    close->setDefault(true);
    connect(copy, &QPushButton::clicked, this, [this] { copyList(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void BatchProblemsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The names as wide as the longest needs, up to a share of the list.
    table_->resizeColumnToContents(kProblemNameColumn);
    const int largest = static_cast<int>(table_->viewport()->width() * kLargestNameShare);
    table_->setColumnWidth(kProblemNameColumn,
                           std::min(table_->columnWidth(kProblemNameColumn), largest));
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
