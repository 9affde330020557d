/*
 * Keeps a table as one flat vector whose length stays a multiple of the column count, so a cell is
 * found by arithmetic. Table puts bounds checks in front of Rows, which has none in cell, set and
 * remove, and tracks the row last added.
 */
#include "platform/row_list.h"

namespace platform {

// ---- Rows

void Rows::setColumns(int columns) {
  columns = columns < 1 ? 1 : columns;
  if (columns == columns_) return;
  std::vector<QString> reshaped;
  reshaped.reserve(static_cast<size_t>(count()) * static_cast<size_t>(columns));
  for (int row = 0; row < count(); ++row)
    for (int c = 0; c < columns; ++c) reshaped.push_back(c < columns_ ? std::move(cells_[index(row, c)]) : QString());
  // Replaced only after the loop, because index() and count() still need the old width. Going from
  // 2 to 3 columns, a, b, c, d becomes a, b, empty, c, d, empty.
  cells_ = std::move(reshaped);
  columns_ = columns;
}

void Rows::append(const QString& first) {
  cells_.push_back(first);
  cells_.resize(cells_.size() + static_cast<size_t>(columns_ - 1));
}

void Rows::append(std::vector<QString>&& cells, int perRow) {
  if (perRow < 1) return;
  const size_t rows = cells.size() / static_cast<size_t>(perRow);
  // An empty list of the same width takes over the whole vector instead of moving cell by cell.
  if (perRow == columns_ && cells_.empty()) {
    cells.resize(rows * static_cast<size_t>(perRow));  // a last row short of cells is no row
    cells_ = std::move(cells);
    return;
  }
  cells_.reserve(cells_.size() + rows * static_cast<size_t>(columns_));
  for (size_t row = 0; row < rows; ++row)
    for (int c = 0; c < columns_; ++c)
      cells_.push_back(c < perRow ? std::move(cells[row * static_cast<size_t>(perRow) + static_cast<size_t>(c)]) : QString());
}

void Rows::remove(int row) {
  const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(row, 0));
  cells_.erase(first, first + columns_);
}

// ---- Table

void Table::AddRow(const QString& text) {
  rows_.append(text);
  lastIndex_ = rows_.count() - 1;
}

void Table::AddRows(std::vector<QString>&& cells, int perRow) {
  const int before = rows_.count();
  rows_.append(std::move(cells), perRow);
  // Without one complete row nothing is added, and the index stays.
  if (rows_.count() > before) lastIndex_ = rows_.count() - 1;
}

QString Table::Cell(int row, int column) const {
  return rows_.contains(row, column) ? rows_.cell(row, column) : QString();
}

void Table::SetCell(int row, int column, const QString& text) {
  if (rows_.contains(row, column)) rows_.set(row, column, text);
}

void Table::DeleteAllRows() {
  rows_.clear();
  lastIndex_ = -1;
}

void Table::RemoveRow(int row) {
  if (row < 0 || row >= ListCount()) return;
  rows_.remove(row);
  // Clamps to the last remaining row, or -1 once the list is empty.
  if (lastIndex_ >= ListCount()) lastIndex_ = ListCount() - 1;
}

}  // namespace platform
