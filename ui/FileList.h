// SPDX-License-Identifier: MIT
// The file list of the right pane: a grid of one row per file with seven
// columns, its two flags, the size padding, the header-click sort and the
// row selection the batch converts. Rows here are the grid's data rows,
// numbered from 0 (the header is the grid's own header).
#pragma once

#include <QTableWidget>

#include <optional>
#include <string>
#include <utility>

namespace torvane::ui {

enum FileListColumn : int {
    kNameColumn,
    kSizeColumn,
    kTypeColumn,
    kVersionColumn,
    kMemoColumn,
    kTimeColumn,
    kAttributeColumn,
    kFileListColumns
};

// One file's cells: the name as bytes on disk, every other text in UTF-8.
struct FileRow {
    std::string name, size, type, version, memo, time, attributes;
};

class FileList {
public:
    explicit FileList(QTableWidget& grid);

    QTableWidget& grid() { return grid_; }

    // List-shown flag: the last scan produced at least one row.
    bool shown() const { return shown_; }
    void setShown(bool shown) { shown_ = shown; }
    // Sort direction: false ascending, true descending; flips after every sort.
    bool descending() const { return descending_; }
    void resetFlags();

    void WriteHeaders();
    // Cuts the grid back to one empty data row and clears the list-shown flag.
    void Clear();
    // Fills the empty row left by Clear, or appends a row after it.
    void AppendRow(const FileRow& row);
    int FileCount() const { return files_; }
    int RowCount() const { return grid_.rowCount(); }
    QString CellText(int row, int column) const;
    std::string FileName(int row) const;

    // Field width of the sizes written by a scan: column 1's width / 8, at least 3.
    int ScanSizeWidth() const;
    // While the list is shown, rewrites every size right-aligned in the field
    // that column 1 now holds: its width divided by the width of "0" (rounded
    // up), at least 3.
    void RepadSizes();

    // Sorts the rows by the upper-cased texts of `column` (compared as
    // unsigned bytes of their CP932 form), in the current direction, with the
    // single-pass exchange of the original list; then flips the direction.
    void SortBy(int column);

    void SelectAllRows();
    // The selected range of rows, or the current row alone when nothing is
    // selected; nothing when there is no current row either.
    std::optional<std::pair<int, int>> SelectedRows() const;

private:
    QTableWidget& grid_;
    bool shown_ = false;
    bool descending_ = false;
    int files_ = 0;
};

} // namespace torvane::ui
