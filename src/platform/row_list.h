// The rows of text cells that the test readers fill: RowList, what every list of Q/A sets or names
// offers, and Table, the one that shows nothing on screen.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

// Rows of text cells, kept row after row in one vector: no object per cell.
class Rows final {
 public:
  explicit Rows(int columns) : columns_(columns < 1 ? 1 : columns) {}
  int columns() const { return columns_; }
  /// Changes the number of cells of each row; the rows keep their first cells.
  void setColumns(int columns);
  int count() const { return static_cast<int>(cells_.size() / static_cast<size_t>(columns_)); }
  bool contains(int row, int column) const { return row >= 0 && row < count() && column >= 0 && column < columns_; }
  /// The cell's text; the caller makes sure that the cell is there.
  const QString& cell(int row, int column) const { return cells_[index(row, column)]; }
  void set(int row, int column, const QString& text) { cells_[index(row, column)] = text; }
  void append(const QString& first);
  /// Appends rows of `perRow` cells each, taken from `cells` in order.
  void append(std::vector<QString>&& cells, int perRow);
  void remove(int row);
  void clear() { cells_.clear(); }

 private:
  size_t index(int row, int column) const {
    return static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
  }
  int columns_;
  std::vector<QString> cells_;
};

// A list of rows of text cells: what the test readers fill, on screen or not.
class RowList {
 public:
  virtual ~RowList() = default;
  /// Appends a row whose first cell is the text.
  virtual void AddRow(const QString& text) = 0;
  /// Appends rows at once, a whole file's worth: `perRow` cells of `cells` make each row, its
  /// first cells (more than the list has are dropped, fewer leave the rest empty).
  virtual void AddRows(std::vector<QString>&& cells, int perRow) = 0;
  virtual QString Cell(int row, int column) const = 0;
  virtual void SetCell(int row, int column, const QString& text) = 0;
  /// The row last added; -1 when none.
  virtual int LastIndex() const = 0;
  virtual int ListCount() const = 0;
  virtual void DeleteAllRows() = 0;
  virtual void RemoveRow(int row) = 0;
};

// A hidden data holder: rows of cells and nothing on screen.
class Table final : public RowList {
 public:
  explicit Table(int columns = 2) : rows_(columns) {}
  void AddRow(const QString& text) override;
  void AddRows(std::vector<QString>&& cells, int perRow) override;
  QString Cell(int row, int column) const override;
  void SetCell(int row, int column, const QString& text) override;
  int LastIndex() const override { return lastIndex_; }
  int ListCount() const override { return rows_.count(); }
  void DeleteAllRows() override;
  void RemoveRow(int row) override;

 private:
  Rows rows_;
  int lastIndex_ = -1;
};

}  // namespace platform
