#include "platform/controls.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QValidator>

#include "platform/spell_highlighter.h"
#include "platform/window.h"

namespace platform {

// ---- Table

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

// ---- PushButton

PushButton::PushButton(QWidget* parent) : QPushButton(parent) {
  setAutoDefault(false);
  // Tab reaches a button, a click leaves the keyboard focus where it was.
  setFocusPolicy(Qt::TabFocus);
  connect(this, &QPushButton::clicked, this, [this] { Push(); });
}

void PushButton::Push() {
  if (action_) action_();
}

void PushButton::SetDefault(bool on) {
  default_ = on;
  if (auto* w = qobject_cast<Window*>(window())) w->defaultButtonChanged(this, on);
}

void PushButton::SetCancel(bool on) {
  if (auto* w = qobject_cast<Window*>(window())) w->cancelButtonChanged(this, on);
}

// ---- Listbox

Listbox::Listbox(QWidget* parent) : QTableWidget(parent) {
  setColumnCount(1);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWordWrap(false);
  // Tab moves the focus on to the next control; it never moves the selection between rows.
  setTabKeyNavigation(false);
  setShowGrid(false);  // our own lines: between rows always, between columns on request
  connect(this, &QTableWidget::itemSelectionChanged, this, [this] {
    if (change_) change_();
  });
  connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) {
    if (cellClick_) cellClick_(row, column);
  });
}

void Listbox::setColumns(int n) { setColumnCount(n < 1 ? 1 : n); }
void Listbox::setColumnLines(bool on) {
  columnLines_ = on;
  viewport()->update();
}

void Listbox::AddRow(const QString& text) {
  const int row = rowCount();
  insertRow(row);
  for (int c = 0; c < columnCount(); ++c) {
    auto* item = new QTableWidgetItem(c == 0 ? text : QString());
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(row, c, item);
  }
  lastIndex_ = row;
}

QString Listbox::Cell(int row, int column) const {
  const QTableWidgetItem* cell = item(row, column);
  return cell != nullptr ? cell->text() : QString();
}

void Listbox::SetCell(int row, int column, const QString& text) {
  if (QTableWidgetItem* cell = item(row, column)) cell->setText(text);
}

void Listbox::DeleteAllRows() {
  setRowCount(0);
  lastIndex_ = -1;
}

void Listbox::RemoveRow(int row) {
  if (row < 0 || row >= rowCount()) return;
  // Qt would move the selection to the next row; a removed selection leaves none.
  if (row == ListIndex()) {
    clearSelection();
    selectionModel()->clearCurrentIndex();
  }
  removeRow(row);
  if (lastIndex_ >= rowCount()) lastIndex_ = rowCount() - 1;
}

int Listbox::ListIndex() const {
  const QList<QTableWidgetItem*> items = selectedItems();
  return items.isEmpty() ? -1 : items.first()->row();
}

void Listbox::SetListIndex(int row) {
  if (row < 0 || row >= rowCount()) {
    clearSelection();
    return;
  }
  selectRow(row);
}

QItemSelectionModel::SelectionFlags Listbox::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const {
  QItemSelectionModel::SelectionFlags command = QTableWidget::selectionCommand(index, event);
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
  QTableWidget::mousePressEvent(event);
}

void Listbox::paintEvent(QPaintEvent* event) {
  QTableWidget::paintEvent(event);
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Mid));
  const int width = viewport()->width();
  const int height = viewport()->height();
  for (int row = 0; row < rowCount(); ++row) {
    const int y = rowViewportPosition(row) + rowHeight(row) - 1;
    if (y > height) break;
    painter.drawLine(0, y, width, y);
  }
  if (columnLines_) {
    for (int c = 1; c < columnCount(); ++c) {
      const int x = columnViewportPosition(c) - 1;
      painter.drawLine(x, 0, x, height);
    }
  }
}

bool Listbox::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  const bool editing = QTableWidget::edit(index, trigger, event);
  if (editing && cellGotFocus_) cellGotFocus_(index.row(), index.column());
  return editing;
}

// ---- TextField

// Cuts what typing or a paste would add beyond the limit, taking it from just before the cursor.
// A text the program set may be longer than the limit; the user can then only shorten it.
class TypingLimit final : public QValidator {
 public:
  explicit TypingLimit(TextField* field) : QValidator(field), field_(field) {}

  State validate(QString& input, int& pos) const override {
    if (field_->settingText_ || field_->typingLimit_ <= 0) return Acceptable;
    const int allowed = std::max(field_->typingLimit_, field_->lengthBefore_);
    if (input.size() <= allowed) return Acceptable;
    const int excess = static_cast<int>(input.size()) - allowed;
    const int cutFrom = std::max(0, pos - excess);
    input.remove(cutFrom, pos - cutFrom);
    if (input.size() > allowed) input.truncate(allowed);
    pos = std::min<int>(cutFrom, static_cast<int>(input.size()));
    return Acceptable;
  }

 private:
  TextField* field_;
};

TextField::TextField(QWidget* parent) : QLineEdit(parent) {
  setValidator(new TypingLimit(this));
  connect(this, &QLineEdit::textChanged, this,
          [this](const QString& t) { lengthBefore_ = static_cast<int>(t.size()); });
}

void TextField::SetText(const QString& text) {
  settingText_ = true;
  setText(text);
  settingText_ = false;
  lengthBefore_ = static_cast<int>(text.size());
}

// ---- TextArea

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {
  setTabChangesFocus(true);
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
  SpellChecker& checker = SpellChecker::shared();
  if (spellHighlighter_ == nullptr && checker.usable()) spellHighlighter_ = new SpellHighlighter(document(), checker);
}

// ---- Label

Label::Label(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

// ---- RadioButton

RadioButton::RadioButton(QWidget* parent) : QRadioButton(parent) {
  setFocusPolicy(Qt::TabFocus);  // as a push button: a click leaves the focus where it was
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
  const QRect box = QRect(from_, to_).normalized().adjusted(0, 0, 1, 1);
  setGeometry(box);
  update();
}

void Line::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QPen(Qt::black, 1));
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
  if (mode_ == 1) mode_ = 0;
  if (action_) action_();
}

}  // namespace platform
