/*
 * Drives the push button, text field, list box and timer with synthetic keys, clicks and direct
 * calls, and checks both the state they report and the callbacks they raise. Tests that need a
 * window around the control go through Probe; the others build the control on the stack. A Probe
 * test fetches the window with instance(), expects its press log and list to be empty, calls
 * Show() when it needs real focus or clicks, and closes the window at its end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "platform/controls.h"
#include "platform/window.h"

namespace {

class Probe final : public platform::WindowOf<Probe> {
 public:
  Probe() {
    auto* content = new QWidget(this);
    // Qt chains the focus in the order in which the children are created: a, b, c, field, list.
    // The focus test depends on that order.
    a = new platform::PushButton(content);
    b = new platform::PushButton(content);
    c = new platform::PushButton(content);
    field = new platform::TextField(content);
    list = new platform::Listbox(content);
    list->setGeometry(0, 40, 100, 200);
    applySettings(content, {.title = QStringLiteral("Probe"), .contentSize = QSize(200, 300),
                            .visibleAtCreation = false});
    a->onAction([this] { pressed << QStringLiteral("a"); });
    b->onAction([this] { pressed << QStringLiteral("b"); });
    c->onAction([this] { pressed << QStringLiteral("c"); });
  }
  void pressReturn() {
    // sendEvent delivers before it returns, so the caller can read pressed on the next line. The
    // key goes to the window itself, so no control needs the focus.
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(this, &ret);
  }
  platform::PushButton *a, *b, *c;
  platform::TextField* field;
  platform::Listbox* list;
  QStringList pressed;
};

// Return goes to the enabled button whose default was switched on most recently. The first press
// finds none; the four after it record b, b, a and, once a is disabled, b again.
TEST(PushButton, ReturnPressesTheButtonWhoseDefaultWasSwitchedOnLast) {
  Probe& w = Probe::instance();
  w.pressReturn();
  EXPECT_TRUE(w.pressed.isEmpty());  // no default button: nothing
  w.a->SetDefault(true);
  w.b->SetDefault(true);
  w.pressReturn();
  w.c->SetDefault(true);
  w.c->SetDefault(false);  // switching c off hands Return back to b
  w.pressReturn();
  w.a->SetDefault(true);  // on again: now last
  w.pressReturn();
  w.a->setEnabled(false);
  w.pressReturn();
  EXPECT_EQ(w.pressed, (QStringList{"b", "b", "a", "b"}));
  // b still reports its default although a was switched on after it: switching one button on does
  // not switch another off.
  EXPECT_TRUE(w.b->Default());
  EXPECT_FALSE(w.c->Default());
  w.close();
}

TEST(PushButton, PushRunsTheActionInsideTheCaller) {
  Probe& w = Probe::instance();
  // The log is read with no event loop run in between, so an action that was merely queued would
  // fail here.
  w.c->Push();
  EXPECT_EQ(w.pressed, QStringList{"c"});
  w.close();
}

TEST(TextField, TypingLimitCutsTypedTextButNotTheProgramsText) {
  Probe& w = Probe::instance();
  w.Show();
  w.field->setTypingLimit(5);
  w.field->setFocus();
  QTest::keyClicks(w.field, QStringLiteral("abcdefgh"));
  EXPECT_EQ(w.field->Text(), QStringLiteral("abcde"));

  w.field->SetText(QStringLiteral("a name longer than fifteen"));
  EXPECT_EQ(w.field->Text(), QStringLiteral("a name longer than fifteen"));
  // end(false) moves the cursor behind the last character without selecting, so the typed x would
  // be appended and Backspace takes the final n.
  w.field->end(false);
  QTest::keyClicks(w.field, QStringLiteral("x"));
  EXPECT_EQ(w.field->Text(), QStringLiteral("a name longer than fifteen"));
  QTest::keyClick(w.field, Qt::Key_Backspace);
  EXPECT_EQ(w.field->Text(), QStringLiteral("a name longer than fiftee"));

  w.field->SetText(QStringLiteral("ab"));
  w.field->setCursorPosition(1);
  // Two characters leave room for three: X, Y and Z go in after a, W is refused, and b is not
  // pushed out.
  QTest::keyClicks(w.field, QStringLiteral("XYZW"));
  EXPECT_EQ(w.field->Text(), QStringLiteral("aXYZb"));
  w.close();
}

// A paste that would bring the text beyond the limit keeps only the start of what was pasted;
// the text after the cursor is the user's and stays whole.
TEST(TextField, TypingLimitCutsAPasteFromThePastedTextNeverFromTheTextAfterIt) {
  struct Case {
    const char* name;
    const char* text;  // set by the program
    int selectionStart, selectionLength;  // where the paste goes; length 0: at the cursor
    const char* pasted;
    const char* expected;
    int expectedCursor;
  };
  // The room for a paste is the limit of 8 less what stays, but at least the length it replaces.
  // "abcdef" leaves room for 2, so "12" goes in at 3 and the cursor ends at 5; with three
  // characters selected, 3 stay and 5 go in. Of the text of 24 characters, 20 stay, which is
  // beyond the limit already, yet the four selected ones may be replaced by "XYZW".
  const Case cases[] = {
      {"into the middle", "abcdef", 3, 0, "123456", "abc12def", 5},
      {"at the start", "abcdef", 0, 0, "XYZ", "XYabcdef", 2},
      {"at the end", "abcdef", 6, 0, "XYZ", "abcdefXY", 8},
      {"over a selection", "abcdef", 1, 3, "123456", "a12345ef", 6},
      {"that fits exactly", "abc", 1, 0, "12345", "a12345bc", 6},
      {"into a full text", "abcdefgh", 4, 0, "XY", "abcdefgh", 4},
      {"into the program's longer text", "a name longer than eight", 2, 0, "XY", "a name longer than eight", 2},
      {"over a selection in the program's longer text", "a name longer than eight", 2, 4, "XYZWVU",
       "a XYZW longer than eight", 6},
  };
  Probe& w = Probe::instance();
  w.Show();
  w.field->setTypingLimit(8);
  w.field->setFocus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w.field->SetText(QString::fromUtf8(c.text));
    w.field->setSelection(c.selectionStart, c.selectionLength);
    // Moving the cursor clears a selection, so this is done just for a plain paste position.
    if (c.selectionLength == 0) w.field->setCursorPosition(c.selectionStart);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
    QTest::keyClick(w.field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.field->Text().toStdString(), c.expected);
    EXPECT_EQ(w.field->cursorPosition(), c.expectedCursor);
  }
  w.close();
}

TEST(Listbox, RequiredSelectionCannotBeClearedByAClickButByTheProgram) {
  for (bool required : {true, false}) {
    Probe& w = Probe::instance();
    w.Show();
    w.list->setSelectionRequired(required);
    w.list->AddRow(QStringLiteral("one"));
    w.list->AddRow(QStringLiteral("two"));
    int changes = 0;
    w.list->onChange([&] { ++changes; });
    w.list->SetListIndex(1);
    EXPECT_EQ(w.list->ListIndex(), 1);
    // The list is 200 high, so this point lies below both rows. A click there hits no row, which
    // clears the selection unless one is required.
    QTest::mouseClick(w.list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 180));
    EXPECT_EQ(w.list->ListIndex(), required ? 1 : -1) << required;
    w.list->SetListIndex(1);
    const QRect second = w.list->CellRect(1, 0);
    // Ctrl and a click on the selected row toggle it off, the second way in which a user could
    // clear it.
    QTest::mouseClick(w.list->viewport(), Qt::LeftButton, Qt::ControlModifier, second.center());
    EXPECT_EQ(w.list->ListIndex(), required ? 1 : -1) << required;
    w.list->SetListIndex(-1);
    EXPECT_EQ(w.list->ListIndex(), -1);
    // The first SetListIndex(1) and the final -1 make two changes even when both clicks are
    // refused.
    EXPECT_GE(changes, 2);
    w.close();
    // Deletions queued with deleteLater wait for an event loop, and none runs here. They are
    // carried out now, before the next pass asks for instance().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// As on the desktop the program was made for: a click on a button leaves the keyboard focus
// where it was, while Tab reaches the button; Tab and Shift+Tab leave a list at once, whatever
// row is current, and select nothing on the way in or out.
TEST(Focus, AClickOnAButtonKeepsTheFocusAndTabLeavesAListWithoutSelecting) {
  Probe& w = Probe::instance();
  w.Show();
  // QApplication::focusWidget() is null while no window of the program is active, so the focus
  // checks below need this first.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  for (const char* text : {"one", "two", "three"}) w.list->AddRow(QString::fromUtf8(text));
  w.list->SetListIndex(1);
  int changes = 0;
  w.list->onChange([&] { ++changes; });

  w.field->setFocus();
  QTest::mouseClick(w.a, Qt::LeftButton);
  EXPECT_EQ(w.pressed, QStringList{"a"});
  EXPECT_EQ(QApplication::focusWidget(), w.field);

  // The focus chain: a, b, c, field, list, back to a.
  for (int row : {0, 1, 2}) {
    // NoUpdate moves the current row and leaves the selection on row 1, so Tab is tried from each
    // row while the selected one stays the same.
    w.list->selectionModel()->setCurrentIndex(w.list->model()->index(row, 0), QItemSelectionModel::NoUpdate);
    w.list->setFocus();
    QTest::keyClick(w.list, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.a) << "Tab from row " << row;
    w.list->setFocus();
    QTest::keyClick(w.list, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.field) << "Shift+Tab from row " << row;
    QTest::keyClick(w.field, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.list) << "Tab into the list, row " << row;
  }
  EXPECT_EQ(w.list->ListIndex(), 1);
  EXPECT_EQ(changes, 0);
  w.close();
}

TEST(Listbox, RowsAndCells) {
  platform::Listbox list;
  list.setColumns(2);
  EXPECT_EQ(list.LastIndex(), -1);
  list.AddRow(QStringLiteral("q1"));
  list.SetCell(list.LastIndex(), 1, QStringLiteral("a1"));
  list.AddRow(QStringLiteral("q2"));
  list.AddRow(QStringLiteral("q3"));
  EXPECT_EQ(list.ListCount(), 3);
  EXPECT_EQ(list.LastIndex(), 2);
  EXPECT_EQ(list.Cell(0, 1), QStringLiteral("a1"));
  EXPECT_EQ(list.Cell(1, 1), QString());
  EXPECT_EQ(list.Cell(7, 0), QString());  // outside: empty, never a crash
  list.RemoveRow(0);
  EXPECT_EQ(list.Cell(0, 0), QStringLiteral("q2"));
  EXPECT_EQ(list.LastIndex(), 1);
  list.DeleteAllRows();
  EXPECT_EQ(list.ListCount(), 0);
  EXPECT_EQ(list.LastIndex(), -1);
  EXPECT_EQ(list.ListIndex(), -1);
}

TEST(Listbox, RemovingTheSelectedRowLeavesNoRowSelected) {
  platform::Listbox list;
  for (const char* text : {"one", "two", "three", "four"}) list.AddRow(QString::fromUtf8(text));
  QList<int> seen;
  list.onChange([&] { seen << list.ListIndex(); });
  list.SetListIndex(1);
  // When the current row is removed, Qt's view moves on to a neighbour. The callback has to report
  // -1 and not that neighbour.
  list.RemoveRow(1);
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(seen, (QList<int>{1, -1}));  // never the row that moved up
  // Removing another row keeps the selection on its row.
  list.SetListIndex(2);
  // The rows are now one, three, four, with four selected at 2; taking out row 0 shifts it to 1.
  list.RemoveRow(0);
  EXPECT_EQ(list.ListIndex(), 1);
  EXPECT_EQ(list.Cell(list.ListIndex(), 0), QStringLiteral("four"));
}

TEST(Listbox, DeletingAllRowsOfASelectedListIsAChangeToNoSelection) {
  platform::Listbox list;
  for (const char* text : {"one", "two", "three"}) list.AddRow(QString::fromUtf8(text));
  list.SetListIndex(2);
  QList<std::pair<int, int>> seen;  // the selected row and the row count, at each change
  list.onChange([&] { seen << std::pair{list.ListIndex(), list.ListCount()}; });
  list.DeleteAllRows();
  ASSERT_EQ(seen.size(), 1);
  EXPECT_EQ(seen[0].first, -1);
  EXPECT_EQ(list.ListCount(), 0);
  list.DeleteAllRows();  // nothing selected: no change
  list.AddRow(QStringLiteral("again"));
  EXPECT_EQ(seen.size(), 1);
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(list.LastIndex(), 0);
}

TEST(Listbox, TabLeavesTheListAndLeavesItsCellAsItWas) {
  Probe& w = Probe::instance();
  w.Show();
  w.list->setColumns(2);
  w.list->AddRow(QStringLiteral("q1"));
  w.list->AddRow(QStringLiteral("q2"));
  w.list->SetListIndex(0);
  w.list->setFocus();
  const QModelIndex before = w.list->currentIndex();
  QTest::keyClick(w.list, Qt::Key_Tab);
  // The window's own focusWidget() is known even while the window is not active, unlike the
  // application's.
  EXPECT_NE(w.focusWidget(), w.list);
  EXPECT_EQ(w.list->currentIndex(), before);
  EXPECT_EQ(w.list->ListIndex(), 0);
  w.close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Listbox, ManyRowsAtOnceAreOneInsertionForTheView) {
  platform::Listbox list;
  list.setColumns(2);
  list.AddRow(QStringLiteral("first"));
  QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
  QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
  // Three rows of two cells; a lone last cell makes no row.
  list.AddRows({QStringLiteral("q1"), QStringLiteral("a1"), QStringLiteral("q2"), QStringLiteral("a2"),
                QStringLiteral("q3"), QStringLiteral("a3"), QStringLiteral("q4")},
               2);
  ASSERT_EQ(inserted.size(), 1);
  // rowsInserted carries the parent, the first and the last row: the new rows 1 to 3 follow the
  // one that was there.
  EXPECT_EQ(inserted[0][1].toInt(), 1);
  EXPECT_EQ(inserted[0][2].toInt(), 3);
  // No dataChanged means that the cells had their texts before the view was told of the rows.
  EXPECT_TRUE(changed.isEmpty());
  EXPECT_EQ(list.ListCount(), 4);
  EXPECT_EQ(list.LastIndex(), 3);
  EXPECT_EQ(list.model()->rowCount(), 4);
  EXPECT_EQ(list.Cell(3, 0), QStringLiteral("q3"));
  EXPECT_EQ(list.Cell(3, 1), QStringLiteral("a3"));
  EXPECT_EQ(list.model()->index(2, 1).data().toString(), QStringLiteral("a2"));
  // One cell a row into a list of two columns: the second cells stay empty.
  list.AddRows({QStringLiteral("n1"), QStringLiteral("n2")}, 1);
  EXPECT_EQ(list.ListCount(), 6);
  EXPECT_EQ(list.Cell(5, 0), QStringLiteral("n2"));
  EXPECT_EQ(list.Cell(5, 1), QString());
  EXPECT_EQ(inserted.size(), 2);
}

TEST(Listbox, CellGotFocusComesOnlyFromACellThatIsEdited) {
  platform::Listbox list;
  list.setColumns(2);
  list.AddRow(QStringLiteral("q"));
  std::vector<std::pair<int, int>> focused;
  list.onCellGotFocus([&](int row, int column) { focused.emplace_back(row, column); });
  list.edit(list.model()->index(0, 1));  // the program's cells are never editable
  EXPECT_TRUE(focused.empty());
  list.setCellsEditable(true);
  list.edit(list.model()->index(0, 1));
  EXPECT_EQ(focused, (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST(Timer, ModesOffSingleAndMultiple) {
  int ticks = 0;
  platform::Timer timer(10, 0);
  timer.onAction([&] { ++ticks; });
  QTest::qWait(40);
  EXPECT_EQ(ticks, 0);
  timer.SetMode(1);
  // Sixty milliseconds hold about six periods of 10, yet mode 1 ticks once and falls back to 0 by
  // itself.
  QTest::qWait(60);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(timer.Mode(), 0);
  timer.SetMode(2);
  QTest::qWait(80);
  // Two more ticks are asked for though about eight would fit, which leaves slack for a busy
  // machine.
  EXPECT_GE(ticks, 3);
  timer.SetMode(0);
  const int stopped = ticks;
  QTest::qWait(40);
  EXPECT_EQ(ticks, stopped);
}

}  // namespace
