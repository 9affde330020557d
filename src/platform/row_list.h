// The rows of text cells that the test readers fill: RowList, what every list of Q/A sets or names
// offers, and Table, the one that shows nothing on screen.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

// A list of rows of text cells: what the test readers fill, on screen or not.
class RowList {
 public:
  virtual ~RowList() = default;
  /// Appends a row whose first cell is the text.
  virtual void AddRow(const QString& text) = 0;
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
  explicit Table(int columns = 2) : columns_(columns) {}
  void AddRow(const QString& text) override;
  QString Cell(int row, int column) const override;
  void SetCell(int row, int column, const QString& text) override;
  int LastIndex() const override { return lastIndex_; }
  int ListCount() const override { return static_cast<int>(rows_.size()); }
  void DeleteAllRows() override;
  void RemoveRow(int row) override;

 private:
  int columns_;
  std::vector<QStringList> rows_;
  int lastIndex_ = -1;
};

}  // namespace platform
