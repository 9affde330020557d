/*
 * Adapts Qt widgets so that their signals end in stored callbacks, which are skipped while unset.
 * The list keeps its cells in a model that announces every change to the view, while the selection
 * lives in Qt's selection model and is read back from there. The text field corrects overlong
 * typing in a validator that reads the field's own state. The oval and the line paint themselves,
 * and the timer turns a mode number into a stopped, single or repeating QTimer.
 */
#include "platform/controls.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QValidator>
#include <algorithm>

#include "platform/spell_highlighter.h"
#include "platform/window.h"

namespace platform {

// ---- PushButton

PushButton::PushButton(QWidget* parent) : QPushButton(parent) {
  // Otherwise Qt would let a dialog make this its default button by focus; SetDefault is the way
  // to choose it here.
  setAutoDefault(false);
  // Tab reaches a button, a click leaves the keyboard focus where it was.
  setFocusPolicy(Qt::TabFocus);
  connect(this, &QPushButton::clicked, this, [this] { Push(); });
}

void PushButton::Push() {
  if (action_) action_();
}

// The window hears of this only if the button already sits in a platform Window, so call it after
// the button is placed; default_ is kept either way.
void PushButton::SetDefault(bool on) {
  default_ = on;
  if (auto* w = qobject_cast<Window*>(window())) w->defaultButtonChanged(this, on);
}

void PushButton::SetCancel(bool on) {
  if (auto* w = qobject_cast<Window*>(window())) w->cancelButtonChanged(this, on);
}

// ---- Listbox

// The rows of a Listbox, which its view shows. Changes are told to the view as they are made:
// one row at a time for the program's own edits, all at once for a whole file.
class ListModel final : public QAbstractTableModel {
 public:
  explicit ListModel(QObject* parent) : QAbstractTableModel(parent) {}

  const Rows& rows() const { return rows_; }
  bool editable() const { return editable_; }
  void setEditable(bool on) { editable_ = on; }

  void setColumns(int n) {
    n = n < 1 ? 1 : n;
    // A reset drops the view's selection without a selectionChanged signal, so an unchanged count
    // must not cause one.
    if (n == rows_.columns()) return;
    beginResetModel();
    rows_.setColumns(n);
    endResetModel();
  }

  void addRow(const QString& text) {
    const int row = rows_.count();
    beginInsertRows(QModelIndex(), row, row);
    rows_.append(text);
    endInsertRows();
  }

  void addRows(std::vector<QString>&& cells, int perRow) {
    // Less than one full row adds nothing; beginInsertRows must not be given a last row before the
    // first.
    if (perRow < 1 || cells.size() < static_cast<size_t>(perRow)) return;
    const int first = rows_.count();
    // Counts whole rows only: 5 cells at 2 per row, added after 3 rows, announce rows 3 to 4.
    const int last = first + static_cast<int>(cells.size() / static_cast<size_t>(perRow)) - 1;
    beginInsertRows(QModelIndex(), first, last);
    rows_.append(std::move(cells), perRow);
    endInsertRows();
  }

  void setCell(int row, int column, const QString& text) {
    if (!rows_.contains(row, column)) return;
    rows_.set(row, column, text);
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at, {Qt::DisplayRole});
  }

  // The row must exist; Listbox::RemoveRow checks the range before it calls this.
  void removeRow(int row) {
    beginRemoveRows(QModelIndex(), row, row);
    rows_.remove(row);
    endRemoveRows();
  }

  void clear() {
    if (rows_.count() == 0) return;
    beginResetModel();
    rows_.clear();
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : rows_.count();
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : rows_.columns();
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!rows_.contains(index.row(), index.column())) return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole) return rows_.cell(index.row(), index.column());
    return QVariant();
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!editable_ || role != Qt::EditRole || !rows_.contains(index.row(), index.column())) return false;
    setCell(index.row(), index.column(), value.toString());
    return true;
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (editable_) flags |= Qt::ItemIsEditable;
    return flags;
  }

 private:
  Rows rows_{1};
  bool editable_ = false;
};

Listbox::Listbox(QWidget* parent) : QTableView(parent), model_(new ListModel(this)) {
  setModel(model_);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // Tab moves the focus on to the next control; it never moves the selection between rows. The
  // arrow keys move within the list.
  setTabKeyNavigation(false);
  // No click or key opens a cell editor by itself; the model's editable flag only permits one that
  // is opened through edit().
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWordWrap(false);
  setShowGrid(false);  // our own lines: between rows always, between columns on request
  // Must follow setModel, which installs the selection model this listens to.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (change_) change_();
  });
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (cellClick_) cellClick_(index.row(), index.column());
  });
}

int Listbox::columns() const { return model_->rows().columns(); }
void Listbox::setColumns(int n) { model_->setColumns(n); }
void Listbox::setColumnLines(bool on) {
  columnLines_ = on;
  viewport()->update();
}

bool Listbox::cellsEditable() const { return model_->editable(); }
void Listbox::setCellsEditable(bool on) { model_->setEditable(on); }

void Listbox::AddRow(const QString& text) {
  model_->addRow(text);
  lastIndex_ = ListCount() - 1;
}

void Listbox::AddRows(std::vector<QString>&& cells, int perRow) {
  const int before = ListCount();
  model_->addRows(std::move(cells), perRow);
  if (ListCount() > before) lastIndex_ = ListCount() - 1;
}

QString Listbox::Cell(int row, int column) const {
  return model_->rows().contains(row, column) ? model_->rows().cell(row, column) : QString();
}

void Listbox::SetCell(int row, int column, const QString& text) { model_->setCell(row, column, text); }

int Listbox::ListCount() const { return model_->rows().count(); }

void Listbox::DeleteAllRows() {
  // The selection goes first, as a change of its own, as it would row by row.
  if (ListIndex() >= 0) clearSelection();
  // The reset inside clear() drops a selection without a signal, so the clearing above is what
  // lets change_ hear that it is gone.
  model_->clear();
  lastIndex_ = -1;
}

void Listbox::RemoveRow(int row) {
  if (row < 0 || row >= ListCount()) return;
  // Qt would move the selection to the next row; a removed selection leaves none.
  if (row == ListIndex()) {
    clearSelection();
    // In single selection Qt picks a neighbour when the current row is removed and selects it, so
    // clearing the selection alone would not be enough.
    selectionModel()->clearCurrentIndex();
  }
  model_->removeRow(row);
  // With 5 rows and lastIndex_ at 4, removing any row leaves 4 rows and moves it to 3; removing
  // the only row gives -1.
  if (lastIndex_ >= ListCount()) lastIndex_ = ListCount() - 1;
}

int Listbox::ListIndex() const {
  const QItemSelection selection = selectionModel()->selection();
  for (const QItemSelectionRange& range : selection)
    if (range.isValid() && !range.isEmpty()) return range.top();
  return -1;
}

void Listbox::SetListIndex(int row) {
  if (row < 0 || row >= ListCount()) {
    // Clears even a list that requires a selection, since this path does not go through
    // selectionCommand.
    clearSelection();
    return;
  }
  selectRow(row);
}

QRect Listbox::CellRect(int row, int column) const { return visualRect(model_->index(row, column)); }

QItemSelectionModel::SelectionFlags Listbox::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const {
  QItemSelectionModel::SelectionFlags command = QTableView::selectionCommand(index, event);
  // Once a row is selected, a command that could leave none, such as a Ctrl-click on that row, is
  // turned into no change. With nothing selected yet, Qt's command stands.
  if (selectionRequired_ && ListIndex() >= 0 &&
      (!index.isValid() || command.testFlag(QItemSelectionModel::Deselect) ||
       command.testFlag(QItemSelectionModel::Toggle)))
    return QItemSelectionModel::NoUpdate;
  return command;
}

void Listbox::mousePressEvent(QMouseEvent* event) {
  // A click below the last row clears the selection of a list that allows it.
  if (!indexAt(event->position().toPoint()).isValid()) {
    if (!selectionRequired_) clearSelection();
    return;
  }
  QTableView::mousePressEvent(event);
}

void Listbox::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Mid));
  const int width = viewport()->width();
  const int height = viewport()->height();
  // Only the rows in sight: a long list scrolled far down has most of its rows above.
  const int rows = ListCount();
  // rowAt gives -1 when no row lies at the top edge, hence the lower bound of 0.
  for (int row = std::max(0, rowAt(0)); row < rows; ++row) {
    const int y = rowViewportPosition(row) + rowHeight(row) - 1;
    if (y > height) break;
    painter.drawLine(0, y, width, y);
  }
  if (columnLines_) {
    for (int c = 1; c < model_->columnCount(); ++c) {
      // The line takes the last pixel of the column before c, so a list of one column gets none.
      const int x = columnViewportPosition(c) - 1;
      painter.drawLine(x, 0, x, height);
    }
  }
}

bool Listbox::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  const bool editing = QTableView::edit(index, trigger, event);
  // Qt also calls this for attempts that open no editor, so the callback waits for a true result.
  if (editing && cellGotFocus_) cellGotFocus_(index.row(), index.column());
  return editing;
}

// ---- TextField

// Cuts what typing or a paste would add beyond the limit, taking it from just before the cursor.
// A text the program set may be longer than the limit; the user can then only shorten it.
class TypingLimit final : public QValidator {
 public:
  explicit TypingLimit(TextField* field) : QValidator(field), field_(field) {}

  // Corrects the input in place and never rejects it. With a limit of 5, pasting "XYZ" after the
  // "ab" of "abcd" gives "abXYZcd" with pos 5; the excess is 2, so the two characters before the
  // cursor go, leaving "abXcd" with pos 3.
  State validate(QString& input, int& pos) const override {
    if (field_->settingText_ || field_->typingLimit_ <= 0) return Acceptable;
    const int allowed = std::max(field_->typingLimit_, field_->lengthBefore_);
    if (input.size() <= allowed) return Acceptable;
    const int excess = static_cast<int>(input.size()) - allowed;
    const int cutFrom = std::max(0, pos - excess);
    input.remove(cutFrom, pos - cutFrom);
    // Needed when fewer characters stand before the cursor than must go: the rest of the excess
    // comes off the end.
    if (input.size() > allowed) input.truncate(allowed);
    pos = std::min<int>(cutFrom, static_cast<int>(input.size()));
    return Acceptable;
  }

 private:
  TextField* field_;
};

TextField::TextField(QWidget* parent) : QLineEdit(parent) {
  setValidator(new TypingLimit(this));
  // The validator runs before this signal, so during an edit lengthBefore_ still holds the length
  // the text had before it.
  connect(this, &QLineEdit::textChanged, this,
          [this](const QString& t) { lengthBefore_ = static_cast<int>(t.size()); });
}

void TextField::SetText(const QString& text) {
  // While this is set the validator lets any length through, so a text from the program is not cut
  // to the typing limit.
  settingText_ = true;
  setText(text);
  settingText_ = false;
  lengthBefore_ = static_cast<int>(text.size());
}

// ---- TextArea

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {
  setTabChangesFocus(true);
  // Qt sends this for changes made by the program as well as for typing, so a handler that changes
  // the text will be called again.
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (textChange_) textChange_();
  });
}

void TextArea::setSpellCheck(bool on) {
  spellCheck_ = on;
  if (!on) {
    delete spellHighlighter_;
    spellHighlighter_ = nullptr;
    return;
  }
  // The dictionary loads in the background; the highlighter starts underlining once it is there.
  if (spellHighlighter_ == nullptr) spellHighlighter_ = new SpellHighlighter(document());
}

// ---- Label

Label::Label(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

// ---- RadioButton

RadioButton::RadioButton(QWidget* parent) : QRadioButton(parent) {
  setFocusPolicy(Qt::TabFocus);  // as a push button: a click leaves the focus where it was
  // The clicked signal does not come from setChecked, so the program can set the button without
  // running the action; a click on a button already checked does run it.
  connect(this, &QRadioButton::clicked, this, [this] {
    if (action_) action_();
  });
}

// ---- Oval

Oval::Oval(QWidget* parent) : QWidget(parent) {}

void Oval::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(fill_);
  painter.setPen(QPen(border_, borderWidth_));
  // A pen is centred on its path, so half the width would fall outside the widget: a border of 4
  // moves the ellipse in by 2.
  const qreal inset = borderWidth_ / 2.0;
  painter.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

// ---- Line

Line::Line(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void Line::setFrom(QPoint p) {
  from_ = p;
  place();
}

void Line::setTo(QPoint p) {
  to_ = p;
  place();
}

void Line::place() {
  // The extra pixel leaves room at the right and bottom edges: from (10,10) to (30,20) the box is
  // 22 by 12.
  const QRect box = QRect(from_, to_).normalized().adjusted(0, 0, 1, 1);
  setGeometry(box);
  // New ends can give the same box, as when the line flips to the other diagonal, and setGeometry
  // alone would then not repaint.
  update();
}

void Line::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QPen(Qt::black, 1));
  // The ends are in the parent's coordinates but painting uses the widget's own: (10,10) to
  // (30,20) is drawn from (0,0) to (20,10).
  const QPoint origin = geometry().topLeft();
  painter.drawLine(from_ - origin, to_ - origin);
}

// ---- Timer

Timer::Timer(int periodMs, int mode, QObject* parent) : QObject(parent) {
  timer_.setInterval(periodMs);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { fire(); });
  SetMode(mode);
}

// Mode 1 fires once, 2 repeats, and any other value leaves the timer stopped. Setting the same
// mode again starts a full new period.
void Timer::SetMode(int mode) {
  mode_ = mode;
  timer_.stop();
  if (mode == 1) {
    timer_.setSingleShot(true);
    timer_.start();
  } else if (mode == 2) {
    timer_.setSingleShot(false);
    timer_.start();
  }
}

void Timer::fire() {
  // Reset before the action runs, so that an action calling SetMode(1) to start another round
  // keeps its new mode.
  if (mode_ == 1) mode_ = 0;
  if (action_) action_();
}

}  // namespace platform
