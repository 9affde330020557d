// The controls that windows are built of, in the vocabulary that the handlers are written in
// (AddRow, ListIndex, SetDefault, Push...). Each is a Qt widget that the layouts in resources/ui
// create by class name ("promoted" widgets).
#pragma once

#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/row_list.h"

namespace platform {

class PushButton final : public QPushButton {
  Q_OBJECT
 public:
  explicit PushButton(QWidget* parent = nullptr);

  void onAction(std::function<void()> handler) { action_ = std::move(handler); }
  /// Runs the Action handler now, inside the caller.
  void Push();

  /// Whether Return may press this button; the one switched on last wins.
  void SetDefault(bool on);
  bool Default() const { return default_; }
  /// Whether Escape presses this button.
  void SetCancel(bool on);

 private:
  std::function<void()> action_;
  bool default_ = false;
};

class ListModel;

// A list on screen: a view over a model that owns its rows, so that a test of many thousand
// Q/A sets costs one text per cell and nothing more.
class Listbox final : public QTableView, public RowList {
  Q_OBJECT
  Q_PROPERTY(int columns READ columns WRITE setColumns)
  Q_PROPERTY(bool selectionRequired READ selectionRequired WRITE setSelectionRequired)
  Q_PROPERTY(bool columnLines READ columnLines WRITE setColumnLines)

 public:
  explicit Listbox(QWidget* parent = nullptr);

  int columns() const;
  void setColumns(int n);
  /// When required, the user cannot clear a selection once made; only the program can.
  bool selectionRequired() const { return selectionRequired_; }
  void setSelectionRequired(bool on) { selectionRequired_ = on; }
  bool columnLines() const { return columnLines_; }
  void setColumnLines(bool on);
  /// Whether the user may edit the cells; the program's lists never let them.
  bool cellsEditable() const;
  void setCellsEditable(bool on);

  void AddRow(const QString& text) override;
  void AddRows(std::vector<QString>&& cells, int perRow) override;
  QString Cell(int row, int column) const override;
  void SetCell(int row, int column, const QString& text) override;
  int LastIndex() const override { return lastIndex_; }
  int ListCount() const override;
  void DeleteAllRows() override;
  void RemoveRow(int row) override;

  /// The selected row; -1 for none.
  int ListIndex() const;
  void SetListIndex(int row);
  /// Where the cell shows in the viewport (empty when it is not there).
  QRect CellRect(int row, int column) const;

  /// Raised whenever the selection changes, by the user or by the program.
  void onChange(std::function<void()> handler) { change_ = std::move(handler); }
  /// Raised for a click on a cell, with its row and column.
  void onCellClick(std::function<void(int, int)> handler) { cellClick_ = std::move(handler); }
  /// Raised when a cell's editor takes the focus, with its row and column; cells that the
  /// program never makes editable never raise it.
  void onCellGotFocus(std::function<void(int, int)> handler) { cellGotFocus_ = std::move(handler); }
  using QTableView::edit;

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

 private:
  ListModel* model_ = nullptr;
  std::function<void()> change_;
  std::function<void(int, int)> cellClick_;
  std::function<void(int, int)> cellGotFocus_;
  bool selectionRequired_ = false;
  bool columnLines_ = true;
  int lastIndex_ = -1;
};

class TextField final : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(int typingLimit READ typingLimit WRITE setTypingLimit)

 public:
  explicit TextField(QWidget* parent = nullptr);

  QString Text() const { return text(); }
  /// Sets the text as it is: the typing limit never cuts what the program puts here.
  void SetText(const QString& text);

  /// How many characters typing and pasting may bring the text to; 0 for no limit.
  int typingLimit() const { return typingLimit_; }
  void setTypingLimit(int limit) { typingLimit_ = limit; }

 private:
  friend class TypingLimit;
  int typingLimit_ = 0;
  int lengthBefore_ = 0;
  bool settingText_ = false;
};

class SpellHighlighter;

class TextArea final : public QPlainTextEdit {
  Q_OBJECT
  Q_PROPERTY(bool spellCheck READ spellCheck WRITE setSpellCheck)

 public:
  explicit TextArea(QWidget* parent = nullptr);

  QString Text() const { return toPlainText(); }
  void SetText(const QString& text) { setPlainText(text); }
  /// Raised whenever the text changes.
  void onTextChange(std::function<void()> handler) { textChange_ = std::move(handler); }

  /// Whether misspelt words are underlined while the user types; without a dictionary on the
  /// computer nothing is underlined.
  bool spellCheck() const { return spellCheck_; }
  void setSpellCheck(bool on);

 private:
  std::function<void()> textChange_;
  bool spellCheck_ = false;
  SpellHighlighter* spellHighlighter_ = nullptr;
};

class Label final : public QLabel {
  Q_OBJECT
 public:
  explicit Label(QWidget* parent = nullptr);
  QString Text() const { return text(); }
  void SetText(const QString& text) { setText(text); }
};

class RadioButton final : public QRadioButton {
  Q_OBJECT
 public:
  explicit RadioButton(QWidget* parent = nullptr);
  bool Value() const { return isChecked(); }
  /// Turning one button of a group on turns the others off.
  void SetValue(bool on) { setChecked(on); }
  /// Raised when the user clicks the button.
  void onAction(std::function<void()> handler) { action_ = std::move(handler); }

 private:
  std::function<void()> action_;
};

// A frame with a caption; disabling it disables the controls inside.
class GroupBox final : public QGroupBox {
  Q_OBJECT
 public:
  explicit GroupBox(QWidget* parent = nullptr) : QGroupBox(parent) {}
  void SetEnabled(bool on) { setEnabled(on); }
  bool Enabled() const { return isEnabled(); }
};

class Oval final : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)
  Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
  Q_PROPERTY(int borderWidth READ borderWidth WRITE setBorderWidth)

 public:
  explicit Oval(QWidget* parent = nullptr);
  QColor fillColor() const { return fill_; }
  void setFillColor(const QColor& c) { fill_ = c; update(); }
  QColor borderColor() const { return border_; }
  void setBorderColor(const QColor& c) { border_ = c; update(); }
  int borderWidth() const { return borderWidth_; }
  void setBorderWidth(int w) { borderWidth_ = w; update(); }
  void SetVisible(bool on) { setVisible(on); }
  bool Visible() const { return isVisibleTo(parentWidget()); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_ = Qt::white;
  QColor border_ = Qt::black;
  int borderWidth_ = 1;
};

// A straight line from one corner of its rectangle to the opposite one (or along an edge).
class Line final : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QPoint from READ from WRITE setFrom)
  Q_PROPERTY(QPoint to READ to WRITE setTo)

 public:
  explicit Line(QWidget* parent = nullptr);
  QPoint from() const { return from_; }
  void setFrom(QPoint p);
  QPoint to() const { return to_; }
  void setTo(QPoint p);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void place();
  QPoint from_;
  QPoint to_;
};

// A timer that the handlers set by mode: 0 off, 1 fires once one period after the mode is set,
// 2 fires every period.
class Timer final : public QObject {
  Q_OBJECT
 public:
  explicit Timer(int periodMs, int mode, QObject* parent = nullptr);
  void onAction(std::function<void()> handler) { action_ = std::move(handler); }
  void SetMode(int mode);
  int Mode() const { return mode_; }
  int Period() const { return timer_.interval(); }
  /// Runs the Action handler as a tick would (for tests and the event loop alike).
  void fire();

 private:
  QTimer timer_;
  int mode_ = 0;
  std::function<void()> action_;
};

}  // namespace platform
