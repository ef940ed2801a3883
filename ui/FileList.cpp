// SPDX-License-Identifier: MIT
#include "ui/FileList.h"

#include "text/Encoding.h"
#include "ui/FileRowText.h"
#include "ui/WindowTexts.h"

#include <QFontMetricsF>
#include <QItemSelection>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace torvane::ui {
namespace {

// The cell text is a QString, so the name's original bytes are kept here and FileName reads them
// back.
constexpr int kNameRole = Qt::UserRole; // the name's bytes on disk
constexpr int kMinimumFieldWidth = 3;
// ScanSizeWidth divides the size column's pixel width by this: a 100-pixel column gives 12
// characters.
constexpr int kScanCharacterWidth = 8;

QTableWidgetItem* MakeItem(const std::string& text) {
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

// The bytes a cell sorts by: its upper-cased text in CP932, the code page the
// list always compared in, or in UTF-8 when it has no CP932 form.
std::string SortKey(const QString& text) {
    const std::string upper = text.toUpper().toStdString();
    // When the text has no CP932 form its upper-cased UTF-8 bytes are compared instead, side by
    // side with the CP932 keys.
    std::optional<std::string> cp932 = text::Utf8ToCp932(upper);
    return cp932 ? *cp932 : upper;
}

// The index of the row to exchange with row i: the single pass that keeps
// the best key so far, starting with row i's, and takes only strictly better
// ones. -1 when no row below is better.
int ExchangeCandidate(const std::vector<std::string>& keys, size_t i, bool descending) {
    const std::string* best = &keys[i];
    int found = -1;
    for (size_t j = i + 1; j < keys.size(); ++j) {
        // Equal keys never replace the best, so among ties the earliest row is chosen.
        if (descending ? keys[j] > *best : keys[j] < *best) {
            best = &keys[j];
            found = static_cast<int>(j);
        }
    }
    return found;
}

} // namespace

FileList::FileList(QTableWidget& grid) : grid_(grid) {}

void FileList::resetFlags() {
    shown_ = false;
    descending_ = false;
}

void FileList::WriteHeaders() {
    grid_.setHorizontalHeaderLabels(TextList(texts::kFileListHeaders));
}

void FileList::Clear() {
    shown_ = false;
    files_ = 0;
    // All rows are dropped, then one empty row is left; files_ being 0 marks that row as a
    // placeholder for the first file.
    grid_.setRowCount(0);
    grid_.setRowCount(1);
}

void FileList::AppendRow(const FileRow& row) {
    // The first file fills the placeholder row 0 that Clear leaves; each later file inserts a new
    // row at the end.
    const int r = files_ == 0 ? 0 : grid_.rowCount();
    if (files_ > 0)
        grid_.insertRow(r);
    const std::array<const std::string*, kFileListColumns> cells{
        &row.name, &row.size, &row.type, &row.version, &row.memo, &row.time, &row.attributes};
    for (int c = 0; c < kFileListColumns; ++c)
        grid_.setItem(r, c, MakeItem(*cells[static_cast<size_t>(c)]));
    grid_.item(r, kNameColumn)->setData(kNameRole, QByteArray::fromStdString(row.name));
    ++files_;
}

QString FileList::CellText(int row, int column) const {
    const QTableWidgetItem* item = grid_.item(row, column);
    // A missing item, as in the placeholder row, gives an empty text; FileName likewise gives
    // empty bytes.
    return item ? item->text() : QString();
}

std::string FileList::FileName(int row) const {
    const QTableWidgetItem* item = grid_.item(row, kNameColumn);
    return item ? item->data(kNameRole).toByteArray().toStdString() : std::string();
}

int FileList::ScanSizeWidth() const {
    // A 20-pixel column gives 20 / 8 = 2, raised to the minimum of 3.
    return std::max(kMinimumFieldWidth, grid_.columnWidth(kSizeColumn) / kScanCharacterWidth);
}

void FileList::RepadSizes() {
    // Does nothing while shown_ is false; Clear and resetFlags clear it.
    if (!shown_)
        return;
    // The width of "0" rounded up, so that a full field fits in the column.
    const int zero =
        std::max(kMinimumFieldWidth,
                 static_cast<int>(std::ceil(QFontMetricsF(grid_.font()).horizontalAdvance('0'))));
    // With a "0" 7.3 pixels wide counted as 8, a 100-pixel column gives a field of 12 digits; the
    // minimum of 3 holds for both the digit width and the field.
    const int width = std::max(kMinimumFieldWidth, grid_.columnWidth(kSizeColumn) / zero);
    for (int r = 0; r < grid_.rowCount(); ++r) {
        QTableWidgetItem* item = grid_.item(r, kSizeColumn);
        // Empty size cells are left alone; each other one is parsed back to its number and padded
        // to the new width.
        if (!item || item->text().isEmpty())
            continue;
        const uint64_t size = ParsePaddedNumber(item->text().toStdString());
        item->setText(QString::fromStdString(PaddedNumber(size, width)));
    }
}

void FileList::SortBy(int column) {
    const int rows = grid_.rowCount();
    std::vector<std::string> keys;
    keys.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        keys.push_back(SortKey(CellText(r, column)));

    // order[i] is the row that ends up at position i.
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    // A selection sort: for each position the best key below it is swapped in, sending the
    // displaced row to the other index, so rows with equal keys can change their relative order.
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const int other = ExchangeCandidate(keys, i, descending_);
        if (other >= 0) {
            std::swap(keys[i], keys[static_cast<size_t>(other)]);
            std::swap(order[i], order[static_cast<size_t>(other)]);
        }
    }

    // Every item is taken out before any is put back, so no setItem replaces an item that is still
    // needed; repainting is off meanwhile.
    grid_.setUpdatesEnabled(false);
    std::vector<std::array<QTableWidgetItem*, kFileListColumns>> taken(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kFileListColumns; ++c)
            taken[static_cast<size_t>(r)][static_cast<size_t>(c)] = grid_.takeItem(r, c);
    }
    for (int r = 0; r < rows; ++r) {
        const auto& cells = taken[static_cast<size_t>(order[static_cast<size_t>(r)])];
        for (int c = 0; c < kFileListColumns; ++c)
            grid_.setItem(r, c, cells[static_cast<size_t>(c)]);
    }
    grid_.setUpdatesEnabled(true);
    // The direction is shared by all columns and flips on each call: the first sort after
    // resetFlags is ascending, the next descending.
    descending_ = !descending_;
}

void FileList::SelectAllRows() {
    const QAbstractItemModel* model = grid_.model();
    // One range from the first cell to the last column of the last row; ClearAndSelect drops any
    // earlier selection.
    const QItemSelection all(model->index(0, 0),
                             model->index(grid_.rowCount() - 1, kFileListColumns - 1));
    grid_.selectionModel()->select(all, QItemSelectionModel::ClearAndSelect);
}

std::optional<std::pair<int, int>> FileList::SelectedRows() const {
    const QModelIndexList rows = grid_.selectionModel()->selectedRows();
    // With no whole row selected, the current row stands as a one-row range; without a current row
    // there is none.
    if (rows.isEmpty()) {
        const int current = grid_.currentRow();
        if (current < 0)
            return std::nullopt;
        return std::pair{current, current};
    }
    // Only the lowest and highest selected rows are returned, so unselected rows between them fall
    // inside the range: rows 2 and 5 selected give (2, 5).
    const auto [low, high] = std::minmax_element(
        rows.begin(), rows.end(),
        [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    return std::pair{low->row(), high->row()};
}

} // namespace torvane::ui
