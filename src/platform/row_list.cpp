#include "platform/row_list.h"

namespace platform {

void Table::AddRow(const QString& text) {
  QStringList row;
  for (int c = 0; c < columns_; ++c) row << QString();
  row[0] = text;
  rows_.push_back(std::move(row));
  lastIndex_ = static_cast<int>(rows_.size()) - 1;
}

QString Table::Cell(int row, int column) const {
  if (row < 0 || row >= ListCount() || column < 0 || column >= columns_) return QString();
  return rows_[static_cast<size_t>(row)][column];
}

void Table::SetCell(int row, int column, const QString& text) {
  if (row < 0 || row >= ListCount() || column < 0 || column >= columns_) return;
  rows_[static_cast<size_t>(row)][column] = text;
}

void Table::DeleteAllRows() {
  rows_.clear();
  lastIndex_ = -1;
}

void Table::RemoveRow(int row) {
  if (row < 0 || row >= ListCount()) return;
  rows_.erase(rows_.begin() + row);
  if (lastIndex_ >= ListCount()) lastIndex_ = ListCount() - 1;
}

}  // namespace platform
