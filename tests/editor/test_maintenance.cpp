/*
 * Drives the Maintenance window through its own widgets and judges each action by what the form
 * shows, what the data folder holds byte for byte, and which messages and questions came up. A
 * test writes its test files first and then calls open(), which writes the index, starts the
 * program and runs the menu command. formOf() and disk() are taken before and after an action, so
 * a refusal is proved by two equal snapshots. Message boxes and file dialogs are answered by the
 * fixture's fakes, which also record them; a test that runs several cases clears the shown
 * messages between them. Closing the window passes its list of tests to Window1, which the last
 * tests follow into the drill.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <map>
#include <optional>

#include "drill/module1.h"
#include "data/stored_tests.h"
#include "drill/control_panel.h"
#include "editor/maintenance_window.h"
#include "editor/name_checks.h"
#include "platform/text_files.h"
#include "support/app_fixture.h"

// Readable failures.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using platform::Listbox;

// Reads one column from top to bottom. Comparing the result with a literal list therefore checks
// the number of rows, their order and their texts at once, and an empty list gives an empty
// QStringList.
QStringList cells(const Listbox& list, int column = 0) {
  QStringList texts;
  for (int i = 0; i < list.ListCount(); ++i) texts << list.Cell(i, column);
  return texts;
}

// Everything the window shows and keeps, to tell whether an action changed any of it.
struct Form {
  // The initialisers give every member the value of a freshly opened, empty form. A test can then
  // name just what differs, as in Form{.tests = {...}, .copyFlag = true}, and still compare all
  // the rest.
  QStringList tests{};
  // -1 is what ListIndex() gives when no row is selected; the same holds for selectedQA.
  int selectedTest = -1;
  QString name{};
  QStringList questions{};
  QStringList answers{};
  int selectedQA = -1;
  QString question{};
  QString answer{};
  bool copyFlag = false;
  // These record whether each button is marked as a default, not whether it was pressed. Several
  // can be true at once, so they don't tell by themselves which button Return presses.
  bool addQA = false, updateQA = false, deleteQA = false, deleteTest = false;
  // The defaulted comparison takes in each member, so a new one is compared without further work.
  // It must also be added to formOf(), or both snapshots would hold its initial value and compare
  // equal whatever the window does.
  bool operator==(const Form&) const = default;
};

// GoogleTest finds this through the namespace of Form and uses it when a comparison fails; without
// it the failure would show raw bytes. The four defaults print as digits in the order Add, Update,
// Delete Q/A, Delete Test, so "defaults 0001" means that just Delete Test is marked.
void PrintTo(const Form& f, std::ostream* os) {
  *os << "{tests " << f.tests.join(QStringLiteral("|")).toStdString() << " sel " << f.selectedTest << ", name \""
      << f.name.toStdString() << "\", Q/A " << f.questions.join(QStringLiteral("|")).toStdString() << " / "
      << f.answers.join(QStringLiteral("|")).toStdString() << " sel " << f.selectedQA << ", fields \""
      << f.question.toStdString() << "\" \"" << f.answer.toStdString() << "\", CopyFlag " << f.copyFlag
      << ", defaults " << f.addQA << f.updateQA << f.deleteQA << f.deleteTest << "}";
}

// Fills Form by position, so the order here must be the order of its members. Swapping two of the
// same type, such as questions and answers, would still compile. It reads the widgets without
// changing them and can be called between any two steps.
Form formOf(const Maintenance& m) {
  return {cells(*m.Tests),        m.Tests->ListIndex(),  m.TestName->Text(),    cells(*m.TestLB, 0),
          cells(*m.TestLB, 1),    m.TestLB->ListIndex(), m.QField->Text(),      m.AField->Text(),
          m.CopyFlag,             m.AddQA->Default(),    m.UpdateQA->Default(), m.DeleteQA->Default(),
          m.DeleteTest->Default()};
}

class MaintenanceTest : public AppTest {
 protected:
  /// Starts the program with this test index and opens the window as the menu command does.
  Maintenance& open(const QByteArray& index = "U.S. Capitals\n") {
    // The index has to be on disk before the start, because the control panel takes its list of
    // tests from it as well as this window. A test's own .txt file may be written before or after,
    // as long as it is there when its row is selected.
    config.write(QStringLiteral("testindex.txt"), index);
    startApp();
    EXPECT_TRUE(app->handleMenuItem(QStringLiteral("MaintenanceShowMaintenance")));
    // The reference is good until the window closes. A test that closes the window must take a new
    // one from instance() afterwards.
    return Maintenance::instance();
  }

  // Sends real key events, so the typing limit and the handlers for changed text take part.
  // SetText() is the program's own way in and is not cut to the limit, which is how tests bring in
  // names longer than 15 characters.
  static void type(QWidget* widget, const QString& text) { QTest::keyClicks(widget, text); }

  /// Types a Q/A set and adds it.
  static void addQA(Maintenance& m, const QString& question, const QString& answer) {
    // Keys are inserted into whatever an area already holds, so both areas should be empty at the
    // call. A successful Add empties them again, which is why calls can follow one another; after
    // a refused Add the typed text stays.
    type(m.QField, question);
    type(m.AField, answer);
    m.AddQA->click();
  }

  static void clickRow(Listbox* list, int row, int column = 0) {
    // Item views take mouse events on their viewport, and CellRect() is used in the viewport's
    // coordinates. The row must be scrolled into view first, or the click would land outside the
    // visible part.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->CellRect(row, column).center());
  }

  /// Every entry of the data folder with its bytes (folders as "<folder>").
  std::map<QString, QByteArray> disk() const {
    // A map sorts by file name, so two snapshots compare equal whatever order the system lists the
    // folder in. Just one level is read: a folder counts by its name, not by what is in it.
    std::map<QString, QByteArray> entries;
    const QDir folder(config.dataFolder());
    for (const QFileInfo& info : folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
      entries[info.fileName()] = info.isDir() ? QByteArray("<folder>") : config.read(info.fileName());
    // Hidden entries are included, so a temporary file left behind by a save that failed would
    // make the snapshots differ even if its name starts with a dot.
    return entries;
  }

  // Gives the recorded list itself, not a copy, so that a test can clear it before the step whose
  // messages it wants to count.
  QStringList& shown() { return fake.messages.shown; }
};

// ---- The window

TEST_F(MaintenanceTest, OpensHiddenWithItsLayoutAStoppedDrillAndTheTestList) {
  config.write(QStringLiteral("testindex.txt"), "U.S. Capitals\nBirds\n");
  startApp();
  // Set before the window exists, so that the 0 read after its creation shows a change and not
  // merely the timer's starting value.
  Window1::instance().Timer1->SetMode(2);
  // Asking for the instance creates the window without the menu command, which is what leaves it
  // hidden here.
  Maintenance& m = Maintenance::instance();
  EXPECT_FALSE(m.isVisible());  // the opening command shows it
  EXPECT_EQ(Window1::instance().Timer1->Mode(), 0);  // Stop was pushed
  EXPECT_EQ(m.windowTitle(), QStringLiteral("Quizmere Maintenance"));
  EXPECT_EQ(m.centralWidget()->size(), QSize(465, 557));
  EXPECT_FALSE(m.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(m.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(m.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_NE(m.menuBar()->findChild<QAction*>(QStringLiteral("MaintenanceShowMaintenance")), nullptr);

  struct Placed {
    QWidget* control;
    QRect geometry;
    QString text;
  };
  const QString instruction = QStringLiteral(
      "To make a new test:  Enter a Test Name.  Enter a Q and A in the Current Q and A fields and click on \"Add "
      "Q/A\" button.  Repeat for additional Q/A sets.  Click on \"Save Test\" button.");
  // 18 spaces, the 8 letters of "Question", 38 spaces and the 6 letters of "Answer" make the 70
  // characters checked below. The heading is lined up over the two columns by spaces alone, so a
  // lost space would shift it.
  const QString columns = QString(18, u' ') + QStringLiteral("Question") + QString(38, u' ') + QStringLiteral("Answer");
  ASSERT_EQ(instruction.size(), 180);
  ASSERT_EQ(columns.size(), 70);
  // Each rectangle is left, top, width and height. NumRows starts at 746 and StaticText1 at 496,
  // both beyond the content width of 465 checked above, so they lie outside what the window shows
  // while still having to exist at their places.
  const Placed placed[] = {
      {m.TestLB, {20, 192, 425, 98}, {}},
      {m.NumRows, {746, 497, 65, 20}, QString()},
      {m.LoadTestFile, {319, 15, 118, 20}, QStringLiteral("Load Test File")},
      {m.SaveTest, {233, 145, 100, 20}, QStringLiteral("Save Test")},
      {m.Tests, {20, 36, 120, 82}, {}},
      {m.StaticText4, {20, 14, 120, 22}, QStringLiteral("Tests")},
      {m.StaticText5, {20, 168, 425, 22}, columns},
      {m.StaticText6, {20, 144, 74, 20}, QStringLiteral("Test Name:")},
      {m.TestName, {99, 143, 120, 22}, QString()},
      {m.DeleteTest, {152, 15, 105, 20}, QStringLiteral("Delete Test")},
      {m.QField, {20, 319, 203, 182}, QString()},
      {m.AField, {235, 319, 210, 182}, QString()},
      {m.StaticText8, {20, 299, 203, 20}, QStringLiteral("Current Question")},
      {m.StaticText9, {235, 299, 210, 20}, QStringLiteral("Current Answer")},
      {m.AddQA, {21, 517, 102, 20}, QStringLiteral("Add Q/A")},
      {m.DeleteQA, {176, 517, 102, 20}, QStringLiteral("Delete Q/A")},
      {m.UpdateQA, {343, 517, 102, 20}, QStringLiteral("Update Q/A")},
      {m.StaticText1, {496, -23, 563, 20}, QStringLiteral("Default Test (US Cities)")},
      {m.StaticText10, {153, 51, 292, 84}, instruction},
      {m.ClearInfo, {345, 145, 100, 20}, QStringLiteral("Clear Info")},
  };
  for (const Placed& p : placed) {
    EXPECT_EQ(p.control->geometry(), p.geometry) << p.control->objectName().toStdString();
    QString text;
    // A control matches at most one of these four casts, since the classes are not derived from
    // one another. A list matches none and leaves the text null.
    if (auto* label = qobject_cast<QLabel*>(p.control)) text = label->text();
    if (auto* button = qobject_cast<QPushButton*>(p.control)) text = button->text();
    if (auto* field = qobject_cast<QLineEdit*>(p.control)) text = field->text();
    if (auto* area = qobject_cast<QPlainTextEdit*>(p.control)) text = area->toPlainText();
    // Both {} and QString() in the table are null strings, so those rows check the place alone.
    // The labels and buttons carry a text and are compared.
    if (!p.text.isNull()) {
      EXPECT_EQ(text, p.text) << p.control->objectName().toStdString();
    }
    if (qobject_cast<QLabel*>(p.control) || qobject_cast<QPushButton*>(p.control)) {
      EXPECT_TRUE(p.control->font().bold()) << p.control->objectName().toStdString();
    }
  }
  // The end points are compared, not a bounding box, so the direction and the slope count too:
  // Line3 falls by two pixels, from 49 at its left end to 51 at its right.
  const std::pair<platform::Line*, std::pair<QPoint, QPoint>> lines[] = {
      {m.Line1, {{21, 134}, {445, 134}}}, {m.Line2, {{290, 16}, {290, 50}}}, {m.Line3, {{153, 49}, {437, 51}}}};
  for (const auto& [line, ends] : lines) {
    EXPECT_EQ(line->from(), ends.first);
    EXPECT_EQ(line->to(), ends.second);
  }
  EXPECT_EQ(m.NumRows->font().family(), QStringLiteral("Arial"));
  EXPECT_TRUE(m.StaticText10->wordWrap());

  // Lists, fields and the tab order.
  EXPECT_EQ(m.TestLB->columns(), 2);
  // The two lists differ on purpose of use: a Q/A list may be without a selected row, while a
  // click beside the rows of the Tests list keeps the row that was selected.
  EXPECT_FALSE(m.TestLB->selectionRequired());
  EXPECT_TRUE(m.Tests->selectionRequired());
  EXPECT_EQ(m.TestName->typingLimit(), 15);
  // With tabChangesFocus the Tab key leaves an area instead of typing into it. That keeps the
  // keyboard from entering the character that separates question and answer in a test's file.
  for (platform::TextArea* area : {m.QField, m.AField}) {
    EXPECT_TRUE(area->spellCheck());
    EXPECT_TRUE(area->tabChangesFocus());
  }
  EXPECT_EQ(m.DefaultTest.ListCount(), 50);
  QStringList order;
  QWidget* w = m.TestLB;
  // The focus chain is a ring through all the widgets of the window, including inner ones such as
  // viewports, so the walk ends when TestLB comes round again. The test on i lets the first step
  // through, where w is TestLB already, and 200 stops the loop should the ring not lead back. The
  // filter keeps direct children of the content that accept Tab.
  for (int i = 0; i < 200 && (i == 0 || w != m.TestLB); ++i, w = w->nextInFocusChain())
    if (w->parentWidget() == m.centralWidget() && (w->focusPolicy() & Qt::TabFocus)) order << w->objectName();
  EXPECT_EQ(order, (QStringList{"TestLB", "LoadTestFile", "SaveTest", "Tests", "TestName", "DeleteTest", "QField",
                                "AField", "AddQA", "DeleteQA", "UpdateQA", "ClearInfo"}));

  // What the Open handler leaves.
  EXPECT_EQ(cells(*m.Tests), (QStringList{"U.S. Capitals", "Birds"}));
  // The window's own focusWidget() is asked because the window is still hidden: it tells which
  // child would get the focus, while the application as a whole reports focus for an active
  // window.
  EXPECT_EQ(m.focusWidget(), m.Tests);
  // Naming the tests alone makes the comparison demand that all else is at its initial value: no
  // selection in either list, empty name and areas, no default button.
  EXPECT_EQ(formOf(m), (Form{{"U.S. Capitals", "Birds"}}));
  EXPECT_EQ(m.defaultButton(), nullptr);
  EXPECT_TRUE(shown().isEmpty());
}

TEST_F(MaintenanceTest, ShowMaintenanceShowsItAndLaterBringsTheSameWindowWithoutRereading) {
  Maintenance& m = open("U.S. Capitals\nBirds\n");
  EXPECT_TRUE(m.isVisible());
  // Changed behind the open window. The count of 2 below shows that the command brought the same
  // window forward without reading the index, and the 3 after reopening shows that a new window
  // does read it.
  config.write(QStringLiteral("testindex.txt"), "U.S. Capitals\nBirds\nFish\n");
  Window1::instance().Timer1->SetMode(2);
  EXPECT_TRUE(app->handleMenuItem(QStringLiteral("MaintenanceShowMaintenance")));
  EXPECT_EQ(&Maintenance::instance(), &m);
  EXPECT_EQ(m.Tests->ListCount(), 2);
  EXPECT_EQ(Window1::instance().Timer1->Mode(), 0);  // the command pushed Stop

  // A new window reads the index anew and starts afresh.
  m.CopyFlag = true;
  m.close();
  // No event loop runs at this point, so an object left to deleteLater() would stay until its
  // event is sent by hand. From here on m must be treated as gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Maintenance::existing(), nullptr);
  Maintenance& again = Maintenance::instance();
  EXPECT_EQ(again.Tests->ListCount(), 3);
  // The flag was set to true in the closed window, so false here shows that it belongs to the
  // window and is not carried over to the next one.
  EXPECT_FALSE(again.CopyFlag);
}

TEST_F(MaintenanceTest, NoTestIndexOpensWithAnEmptyListWhichClosingHandsOn) {
  startApp();
  // Removed after the start, so the start itself has nothing to complain about and the single
  // message below comes from opening the window. When the index is missing at the start too, there
  // are two, as a later test expects.
  QFile::remove(QDir(config.dataFolder()).filePath(QStringLiteral("testindex.txt")));
  app->handleMenuItem(QStringLiteral("MaintenanceShowMaintenance"));
  EXPECT_EQ(shown(), QStringList{QString::fromLatin1(stored_tests::kNoIndexMessage)});
  EXPECT_EQ(Maintenance::instance().Tests->ListCount(), 0);
  Maintenance::instance().close();
  // Closing replaces the control panel's list even when there is nothing to hand on: the entry it
  // had read at the start is gone.
  EXPECT_EQ(Window1::instance().Tests->ListCount(), 0);
}

TEST_F(MaintenanceTest, ATestFileReachesTheQAListInOneInsertionForItsView) {
  QByteArray file;
  // arg() replaces both %1 with the same number, so the last line is Q299, a TAB and A299. The
  // matching numbers show below that questions and answers stay paired.
  for (int i = 0; i < 300; ++i) file += QStringLiteral("Q%1\tA%1\n").arg(i).toUtf8();
  config.write(QStringLiteral("Many.txt"), file);
  Maintenance& m = open("U.S. Capitals\nMany\n");
  // The spies are attached after opening and before the selection, so they see just the signals
  // that loading this one file causes.
  QSignalSpy inserted(m.TestLB->model(), &QAbstractItemModel::rowsInserted);
  QSignalSpy changed(m.TestLB->model(), &QAbstractItemModel::dataChanged);
  m.Tests->SetListIndex(1);
  ASSERT_EQ(m.TestLB->ListCount(), 300);
  EXPECT_EQ(m.TestLB->Cell(299, 0), QStringLiteral("Q299"));
  EXPECT_EQ(m.TestLB->Cell(299, 1), QStringLiteral("A299"));
  // One signal for 300 rows means that the view updates once. Its arguments are the parent, the
  // first and the last new row, hence 0 and 299; adding row by row would give 300 signals.
  ASSERT_EQ(inserted.size(), 1);
  EXPECT_EQ(inserted[0][1].toInt(), 0);
  EXPECT_EQ(inserted[0][2].toInt(), 299);
  // No change signals means that the cells were filled before the rows were announced. Filling
  // them afterwards would have the view told about each change on top of the insertion.
  EXPECT_TRUE(changed.isEmpty());
  // The view shows them: the last row can be scrolled to and clicked.
  m.Show();
  m.TestLB->scrollToBottom();
  clickRow(m.TestLB, 299, 1);
  EXPECT_EQ(m.QField->Text(), QStringLiteral("Q299"));
  EXPECT_EQ(m.AField->Text(), QStringLiteral("A299"));
}

TEST_F(MaintenanceTest, SelectingATestLoadsItIntoTheForm) {
  config.write(QStringLiteral("Birds.txt"), "Robin\tred\nCrow\tblack\n");
  // A decoy: the first row has this very name and its file exists. The 50 built-in sets expected
  // below show that neither the name nor the file is consulted for that row.
  config.write(QStringLiteral("Not the capitals.txt"), "never\tread\n");
  Maintenance& m = open("Not the capitals\nBirds\nA test with a long name\n");
  type(m.QField, QStringLiteral("kept"));

  // The first row is the default test by its place.
  m.Tests->SetListIndex(0);
  EXPECT_EQ(m.TestName->Text(), QStringLiteral("Not the capitals"));
  ASSERT_EQ(m.TestLB->ListCount(), 50);
  EXPECT_EQ(m.TestLB->Cell(0, 0), QStringLiteral("What city is the capital of Alabama?"));
  // Row 47 counts from 0, so it is the 48th state in alphabetical order, West Virginia. A check
  // near the end catches a list that has slipped by a row, which the count of 50 would not.
  EXPECT_EQ(m.TestLB->Cell(47, 1), QStringLiteral("Charleston"));
  // Selecting the first row does not make Delete Test the default, since that test cannot be
  // deleted. It does not withdraw the mark either, which shows below once a stored test has been
  // selected in between.
  EXPECT_FALSE(m.DeleteTest->Default());

  m.Tests->SetListIndex(1);
  EXPECT_EQ(m.TestName->Text(), QStringLiteral("Birds"));
  EXPECT_EQ(cells(*m.TestLB, 0), (QStringList{"Robin", "Crow"}));
  EXPECT_EQ(cells(*m.TestLB, 1), (QStringList{"red", "black"}));
  EXPECT_TRUE(m.DeleteTest->Default());

  // A missing file: no Q/A sets, no message; the program's text is never cut to the typing limit.
  m.Tests->SetListIndex(2);
  EXPECT_EQ(m.TestName->Text(), QStringLiteral("A test with a long name"));
  EXPECT_EQ(m.TestLB->ListCount(), 0);
  m.Tests->SetListIndex(0);
  EXPECT_TRUE(m.DeleteTest->Default());  // row 0 leaves it on
  // Selecting tests four times has left the typed question alone: loading fills the name and the
  // Q/A list, not the two areas.
  EXPECT_EQ(m.QField->Text(), QStringLiteral("kept"));
  EXPECT_TRUE(shown().isEmpty());

  // A click on an empty part of the list keeps the selection.
  QTest::mouseClick(m.Tests->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, m.Tests->viewport()->height() - 3));
  // Three rows don't fill the list, so a click three pixels above its lower edge meets no row.
  // Since this list requires a selection, row 0 stays selected.
  EXPECT_EQ(m.Tests->ListIndex(), 0);

  // Typing into the name stops at 15 characters.
  m.TestName->SetText(QString());
  // Twenty letters are typed and the last five, p to t, are dropped.
  type(m.TestName, QStringLiteral("abcdefghijklmnopqrst"));
  EXPECT_EQ(m.TestName->Text(), QStringLiteral("abcdefghijklmno"));
}

TEST_F(MaintenanceTest, ClickingAQASetCopiesItWhileOnlyACellFocusWithoutARowEmptiesTheAreas) {
  config.write(QStringLiteral("Birds.txt"), "Robin\tred\nCrow\tblack\n");
  Maintenance& m = open("U.S. Capitals\nBirds\n");
  m.Tests->SetListIndex(1);
  clickRow(m.TestLB, 1, 1);  // the answer's cell copies the whole set
  EXPECT_EQ(m.QField->Text(), QStringLiteral("Crow"));
  EXPECT_EQ(m.AField->Text(), QStringLiteral("black"));
  EXPECT_TRUE(m.CopyFlag);
  EXPECT_EQ(m.TestLB->ListIndex(), 1);
  EXPECT_EQ(cells(*m.TestLB, 0), (QStringList{"Robin", "Crow"}));

  // Loading another test empties the list, not the areas.
  m.Tests->SetListIndex(0);
  EXPECT_EQ(m.QField->Text(), QStringLiteral("Crow"));

  const Form before = formOf(m);
  // Called directly, because a mouse click cannot produce a focus on row -1. With a real row the
  // handler changes nothing, so copying a set is the work of the click and not of the focus; with
  // -1 it empties both areas and still leaves CopyFlag on.
  m.TestLB_CellGotFocus(3, 0);
  EXPECT_EQ(formOf(m), before);
  m.TestLB_CellGotFocus(-1, 0);
  EXPECT_EQ(m.QField->Text(), QString());
  EXPECT_EQ(m.AField->Text(), QString());
  EXPECT_TRUE(m.CopyFlag);
}

// Tab walks the controls in the layout's order, round and round, and Shift+Tab walks back; on
// the way it changes nothing, also when it passes through the two lists with a row selected in
// each and a button made the default. The arrow keys keep their meaning inside the lists.
TEST_F(MaintenanceTest, TabMovesTheFocusInTheLayoutsOrderAndChangesNoSelection) {
  config.write(QStringLiteral("Birds.txt"), "Robin\tred\nCrow\tblack\nWren\tbrown\n");
  config.write(QStringLiteral("Fish.txt"), "Trout\tspotted\n");
  Maintenance& m = open("U.S. Capitals\nBirds\nFish\n");
  m.Show();
  // Key presses move the application's focus just in an active window. Without the wait the first
  // check of the focus could fail merely because the window system has not activated the window
  // yet.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
  clickRow(m.Tests, 1);  // Birds; "Delete Test" becomes the default
  clickRow(m.TestLB, 1);  // Crow
  ASSERT_EQ(m.QField->Text(), QStringLiteral("Crow"));
  const Form before = formOf(m);
  const std::vector<QWidget*> order = {m.TestLB,  m.LoadTestFile, m.SaveTest, m.Tests,    m.TestName, m.DeleteTest,
                                       m.QField,  m.AField,       m.AddQA,    m.DeleteQA, m.UpdateQA, m.ClearInfo};
  // Gives a readable word for no focus at all, so that a lost focus fails with a message instead
  // of reading a name through a null pointer.
  auto name = [](QWidget* w) { return w != nullptr ? w->objectName().toStdString() : std::string("none"); };
  for (bool forward : {true, false}) {
    const size_t n = order.size();
    // With 12 controls the steps run from 0 to 24: two full rounds and one more, so the jump from
    // the last control to the first is made twice in each direction.
    for (size_t step = 0; step <= 2 * n; ++step) {
      // Going back, step 1 gives 12 - 1 = 11 and step 12 gives 12 - 0 = 12, which the outer
      // remainder turns into 0. The indexes are unsigned, so n is added before subtracting on the
      // next line too: from 0 it gives 11 instead of wrapping round.
      const size_t at = forward ? step % n : (n - step % n) % n;
      const size_t next = forward ? (at + 1) % n : (at + n - 1) % n;
      // The focus is set anew at each step, so one wrong jump fails by itself and does not shift
      // all the steps after it.
      order[at]->setFocus(Qt::OtherFocusReason);
      ASSERT_EQ(QApplication::focusWidget(), order[at]);
      // Qt delivers Shift+Tab as a key of its own, Key_Backtab with the Shift modifier, so sending
      // Key_Tab with Shift would not be what a keyboard sends.
      QTest::keyClick(order[at], forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
      EXPECT_EQ(name(QApplication::focusWidget()), name(order[next])) << (forward ? "Tab" : "Shift+Tab") << " from " << name(order[at]);
      EXPECT_EQ(formOf(m), before) << (forward ? "Tab" : "Shift+Tab") << " from " << name(order[at]);
    }
  }
  // Arrow keys in the lists: the next row, with what selecting it does.
  m.Tests->setFocus();
  QTest::keyClick(m.Tests, Qt::Key_Down);
  EXPECT_EQ(m.Tests->ListIndex(), 2);
  EXPECT_EQ(m.TestName->Text(), QStringLiteral("Fish"));
  m.Tests->SetListIndex(1);
  m.TestLB->setFocus();
  // Gives the Down key a known row to start from. The Birds test selected just before has three
  // sets, so there is a row below to move to.
  m.TestLB->SetListIndex(0);
  QTest::keyClick(m.TestLB, Qt::Key_Down);
  EXPECT_EQ(m.TestLB->ListIndex(), 1);
}

// Each row is what the user does next, and what CopyFlag, the four buttons' Default and the
// button that Return presses are afterwards. Texts that the handlers put into the areas count as
// changes of the areas, as typed ones do; the handlers set their own flags after them.
TEST_F(MaintenanceTest, DefaultButtonsAndCopyFlagAfterEachStep) {
  config.write(QStringLiteral("Birds.txt"), "Robin\tred\nCrow\tblack\n");
  Maintenance& m = open("U.S. Capitals\nBirds\n");
  m.Show();
  // The rows are one long session, not separate cases: each starts from what the one before left,
  // so a row cannot be moved, added or removed without working out the later ones again.
  struct Row {
    const char* event;
    std::function<void()> act;
    bool copyFlag, addQA, updateQA, deleteQA, deleteTest;
    platform::PushButton* returnPresses;
  };
  // Empties the area by keys, as a user would, so that the handler for changed text runs just as
  // it does for typing.
  auto emptyQField = [&] {
    m.QField->setFocus();
    m.QField->selectAll();
    QTest::keyClick(m.QField, Qt::Key_Backspace);
  };
  // While CopyFlag is off, filling both areas marks Add; once it is on, typing marks Update
  // instead. A clicked set marks Add because the areas fill up before the handler turns the flag
  // on. Marks can pile up: after typing into the clicked set Add, Update and Delete Test are all
  // on and Return presses Update, and when Update is withdrawn it falls back to Delete Test.
  const Row rows[] = {
      {"row 0 selected", [&] { m.Tests->SetListIndex(0); }, false, false, false, false, false, nullptr},
      {"a stored test selected", [&] { m.Tests->SetListIndex(1); }, false, false, false, false, true, m.DeleteTest},
      {"row 0 again", [&] { m.Tests->SetListIndex(0); }, false, false, false, false, true, m.DeleteTest},
      {"back to the stored test", [&] { m.Tests->SetListIndex(1); }, false, false, false, false, true, m.DeleteTest},
      {"question typed, answer empty", [&] { type(m.QField, "q"); }, false, false, false, false, true, m.DeleteTest},
      {"answer typed", [&] { type(m.AField, "a"); }, false, true, false, false, true, m.AddQA},
      {"Return adds the set", [&] { QTest::keyClick(m.TestName, Qt::Key_Return); }, false, false, false, false, true,
       m.DeleteTest},
      {"a Q/A set clicked", [&] { clickRow(m.TestLB, 0); }, true, true, false, false, true, m.AddQA},
      {"typing after the click", [&] { type(m.AField, "x"); }, true, true, true, false, true, m.UpdateQA},
      {"an area emptied", emptyQField, true, false, true, false, true, m.UpdateQA},
      {"question typed again", [&] { type(m.QField, "Q"); }, true, false, true, false, true, m.UpdateQA},
      {"Update Q/A", [&] { m.UpdateQA->click(); }, true, false, false, false, true, m.DeleteTest},
      {"typing keeps making Update the default", [&] { type(m.QField, "z"); }, true, false, true, false, true,
       m.UpdateQA},
      {"Delete Q/A", [&] { m.DeleteQA->click(); }, true, false, true, false, true, m.UpdateQA},
      {"Clear Info", [&] { m.ClearInfo->click(); }, true, false, false, false, true, m.DeleteTest},
      {"typing after Clear Info", [&] { type(m.QField, "q"); }, true, false, true, false, true, m.UpdateQA},
      {"Save Test refuses the default test's name",
       [&] {
         // Clear Info has emptied the Q/A list by now, yet the message recorded at the end is the
         // one about the default test. So the default name is tested before the empty list is, and
         // this refusal turns CopyFlag off, which Clear Info does not.
         m.TestName->SetText("u.s. capitals");
         m.SaveTest->click();
       },
       false, false, false, false, true, m.DeleteTest},
      {"typing after Save Test", [&] { type(m.QField, "q"); }, false, false, false, false, true, m.DeleteTest},
      {"Add Q/A adds a set",
       [&] {
         // The question "q" is still there from the row before, so typing the answer completes the
         // set q and a, which the saved file is checked for at the end. The name was emptied by
         // the refused save and has to be set again.
         m.TestName->SetText("Fish");
         type(m.AField, "a");
         m.AddQA->click();
       },
       false, false, false, false, true, m.DeleteTest},
      {"Save Test saves", [&] { m.SaveTest->click(); }, false, false, false, false, true, m.DeleteTest},
      {"Delete Test deletes", [&] {
         // Row 1 is Birds, because the saved Fish was added at the end. No answer is queued, so
         // the fake accepts the question, and the deletion takes away the last remaining default
         // mark.
         m.Tests->SetListIndex(1);
         m.DeleteTest->click();
       },
       false, false, false, false, false, nullptr},
  };
  for (const Row& row : rows) {
    row.act();
    EXPECT_EQ(m.CopyFlag, row.copyFlag) << row.event;
    EXPECT_EQ(m.AddQA->Default(), row.addQA) << row.event;
    EXPECT_EQ(m.UpdateQA->Default(), row.updateQA) << row.event;
    EXPECT_EQ(m.DeleteQA->Default(), row.deleteQA) << row.event;
    EXPECT_EQ(m.DeleteTest->Default(), row.deleteTest) << row.event;
    // Checked apart from the four marks, because they alone don't say which button Return would
    // press when more than one is on.
    EXPECT_EQ(m.defaultButton(), row.returnPresses) << row.event;
  }
  // Return really added the set, and the test that was saved and deleted is gone again.
  EXPECT_EQ(cells(*m.Tests), (QStringList{"U.S. Capitals", "Fish"}));
  EXPECT_EQ(config.read(QStringLiteral("Fish.txt")), QByteArray("q\ta\n"));
  EXPECT_FALSE(config.exists(QStringLiteral("Birds.txt")));
  EXPECT_EQ(shown(), QStringList{QStringLiteral("You cannot replace the U.S. Capitals test!")});
}

TEST_F(MaintenanceTest, ClearInfoEmptiesTheFormButKeepsCopyFlagAndDeleteTest) {
  config.write(QStringLiteral("Birds.txt"), "Robin\tred\n");
  Maintenance& m = open("U.S. Capitals\nBirds\n");
  m.Tests->SetListIndex(1);
  clickRow(m.TestLB, 0);
  m.ClearInfo->click();
  // The test selection is expected to be gone too, though row 1 was selected before. CopyFlag
  // comes from the click on the Q/A set and the Delete Test mark from selecting a stored test;
  // both outlast the clearing.
  EXPECT_EQ(formOf(m), (Form{.tests = {"U.S. Capitals", "Birds"}, .copyFlag = true, .deleteTest = true}));
  EXPECT_EQ(m.focusWidget(), m.TestName);
  EXPECT_EQ(config.read(QStringLiteral("Birds.txt")), QByteArray("Robin\tred\n"));
}

// ---- Editing Q/A sets

TEST_F(MaintenanceTest, AddUpdateAndDeleteQASets) {
  Maintenance& m = open();
  m.TestName->SetText(QStringLiteral("Fish"));
  addQA(m, QStringLiteral("Q1"), QStringLiteral("A1"));
  addQA(m, QStringLiteral("Q1"), QStringLiteral("A1"));  // the same set twice is allowed
  addQA(m, QStringLiteral("Q3"), QStringLiteral("A3"));
  EXPECT_EQ(cells(*m.TestLB, 0), (QStringList{"Q1", "Q1", "Q3"}));
  // The focus goes back to the question, so the user can type one set after another without the
  // mouse.
  EXPECT_EQ(m.focusWidget(), m.QField);
  EXPECT_TRUE(m.QField->Text().isEmpty());

  // Update overwrites the selected row with whatever the areas hold.
  m.TestLB->SetListIndex(1);
  // Selecting a row from code does not copy its set into the areas as a click does. They are still
  // empty here; otherwise the typed text would join the old one and the row would not read Q2.
  type(m.QField, QStringLiteral("Q2"));
  type(m.AField, QStringLiteral("A2"));
  m.UpdateQA->click();
  EXPECT_EQ(cells(*m.TestLB, 0), (QStringList{"Q1", "Q2", "Q3"}));
  EXPECT_EQ(cells(*m.TestLB, 1), (QStringList{"A1", "A2", "A3"}));
  EXPECT_EQ(m.TestLB->ListIndex(), 1);
  EXPECT_EQ(m.focusWidget(), m.TestLB);

  // Delete removes the selected row, whatever the areas hold, and leaves none selected.
  type(m.QField, QStringLiteral("unrelated"));
  // Row 1 stayed selected through the update, so Q2 is the set that goes, not one that matches the
  // text in the areas.
  m.DeleteQA->click();
  EXPECT_EQ(cells(*m.TestLB, 0), (QStringList{"Q1", "Q3"}));
  EXPECT_EQ(m.TestLB->ListIndex(), -1);
  EXPECT_TRUE(m.QField->Text().isEmpty());

  // The default test's name followed by a space is another name.
  m.TestName->SetText(QStringLiteral("U.S. Capitals "));
  addQA(m, QStringLiteral("Q4"), QStringLiteral("A4"));
  EXPECT_EQ(m.TestLB->ListCount(), 3);
  EXPECT_TRUE(shown().isEmpty());
}

TEST_F(MaintenanceTest, LineBreaksAndTabsBecomeOneSpaceEach) {
  Maintenance& m = open();
  m.TestName->SetText(QStringLiteral("Lines"));
  // Six different separators stand between the seven words: CR LF, CR, LF, line separator,
  // paragraph separator and TAB. CR LF must count as one, or two spaces would follow "one". A
  // test's file holds one set per line with a TAB between its halves, so any of these left in a
  // cell could split it when read back.
  const QString broken = QStringLiteral("one\r\ntwo\rthree\nfour") + QChar(QChar::LineSeparator) + QStringLiteral("five") +
                         QChar(QChar::ParagraphSeparator) + QStringLiteral("six\tseven");
  m.QField->SetText(broken);
  m.AField->SetText(QStringLiteral("\n"));  // a single line break is text
  m.AddQA->click();
  ASSERT_EQ(m.TestLB->ListCount(), 1);
  EXPECT_EQ(m.TestLB->Cell(0, 0), QStringLiteral("one two three four five six seven"));
  EXPECT_EQ(m.TestLB->Cell(0, 1), QStringLiteral(" "));

  // Return typed into an area is a line break too.
  type(m.QField, QStringLiteral("typed"));
  // In an area the Return key has to enter a line break and not press the default button; a
  // pressed Add would have emptied the area before the rest is typed.
  QTest::keyClick(m.QField, Qt::Key_Return);
  type(m.QField, QStringLiteral("on two lines"));
  type(m.AField, QStringLiteral("tab"));
  // The TAB is inserted as pasted text, because the Tab key would move the focus to the next
  // control.
  m.AField->insertPlainText(QStringLiteral("\tpasted"));
  m.TestLB->SetListIndex(0);
  m.UpdateQA->click();
  EXPECT_EQ(m.TestLB->Cell(0, 0), QStringLiteral("typed on two lines"));
  EXPECT_EQ(m.TestLB->Cell(0, 1), QStringLiteral("tab pasted"));

  m.SaveTest->click();
  // The stored line holds exactly one TAB, the separator between question and answer, so the set
  // reads back as one row with two cells.
  EXPECT_EQ(config.read(QStringLiteral("Lines.txt")), QByteArray("typed on two lines\ttab pasted\n"));
}

TEST_F(MaintenanceTest, RefusalsComeInTheirOrderAndLeaveEverythingAsItWas) {
  struct Row {
    const char* what;
    std::function<void(Maintenance&)> prepare;
    std::function<void(Maintenance&)> act;
    const char* message;
  };
  // Makes a step that fills the form with a name and, if asked, one Q/A row and both areas. It
  // writes into row 0, so the list must be empty when it runs; the Clear Info at the top of the
  // loop below sees to that.
  auto named = [](const char* name, bool rows, bool fields) {
    return [=](Maintenance& m) {
      m.TestName->SetText(QString::fromUtf8(name));
      if (rows) {
        m.TestLB->AddRow(QStringLiteral("q"));
        m.TestLB->SetCell(0, 1, QStringLiteral("a"));
      }
      if (fields) {
        m.QField->SetText(QStringLiteral("Q"));
        m.AField->SetText(QStringLiteral("A"));
      }
    };
  };
  // Takes a pointer to a member instead of a button, because the table is built before the window
  // that owns the buttons is opened.
  auto push = [](platform::PushButton* Maintenance::*button) {
    return [=](Maintenance& m) { (m.*button)->click(); };
  };
  // Several rows break two rules at once, and their message shows which check comes first. "U.S.
  // CAPITALS" with empty areas gets the message about the name, and "testindex" with an empty list
  // is told that no test is prepared, not that the name is reserved.
  const Row rows[] = {
      {"Add, default name in other case", named("u.s. capitals", false, true), push(&Maintenance::AddQA),
       "You cannot add questions and answers to the U.S. Capitals test!"},
      {"Add, default name before empty fields", named("U.S. CAPITALS", false, false), push(&Maintenance::AddQA),
       "You cannot add questions and answers to the U.S. Capitals test!"},
      {"Add, empty question",
       [](Maintenance& m) { m.AField->SetText(QStringLiteral("A")); }, push(&Maintenance::AddQA),
       "First, enter text into both question and answer fields!"},
      {"Add, empty answer",
       [](Maintenance& m) { m.QField->SetText(QStringLiteral("Q")); }, push(&Maintenance::AddQA),
       "First, enter text into both question and answer fields!"},
      {"Update, default name before an empty list", named("U.S. capitals", false, true),
       push(&Maintenance::UpdateQA), "You cannot change questions and answers in the U.S. Capitals test!"},
      {"Update, empty list", named("Fish", false, true), push(&Maintenance::UpdateQA), "First, select a Test!"},
      {"Update, no Q/A set selected", named("Fish", true, true), push(&Maintenance::UpdateQA),
       "First, select a question!"},
      {"Update, an area empty",
       [&](Maintenance& m) {
         named("Fish", true, false)(m);
         m.TestLB->SetListIndex(0);
         m.QField->SetText(QStringLiteral("Q"));
       },
       push(&Maintenance::UpdateQA), "Both question and answer must have text!"},
      {"Delete Q/A, default name", named("u.s. capitals", true, false), push(&Maintenance::DeleteQA),
       "You cannot delete questions and answers in the U.S. Capitals test!"},
      {"Delete Q/A, empty list", named("Fish", false, false), push(&Maintenance::DeleteQA), "First, select a Test!"},
      {"Delete Q/A, no Q/A set selected", named("Fish", true, false), push(&Maintenance::DeleteQA),
       "First, select a question!"},
      {"Save, empty name before an empty list", named("", false, false), push(&Maintenance::SaveTest),
       "You have not prepared a test to add!"},
      {"Save, empty list before the name check", named("testindex", false, false), push(&Maintenance::SaveTest),
       "You have not prepared a test to add!"},
      {"Delete Test, nothing selected", named("Birds", true, false), push(&Maintenance::DeleteTest),
       "First, select a Test!"},
      {"Delete Test, the default test", [](Maintenance& m) { m.Tests->SetListIndex(0); }, push(&Maintenance::DeleteTest),
       "You cannot delete the default U.S. Capitals test!"},
      {"Delete Test, the default test's name in other case further down",
       [](Maintenance& m) { m.Tests->SetListIndex(2); }, push(&Maintenance::DeleteTest),
       "You cannot delete the default U.S. Capitals test!"},
  };
  config.write(QStringLiteral("Birds.txt"), "Robin\tred\n");
  // The default test's name stands a second time in row 2 in lower case. Deleting is therefore
  // refused by the place in the first row and by the name, ignoring case, further down.
  Maintenance& m = open("U.S. Capitals\nBirds\nu.s. capitals\n");
  for (const Row& row : rows) {
    m.ClearInfo->click();
    shown().clear();
    row.prepare(m);
    // Taken after the preparation, because filling the form may itself mark a default button.
    // CopyFlag and the Delete Test mark also survive Clear Info, so a fixed expected form would
    // depend on the rows before.
    const Form before = formOf(m);
    const auto files = disk();
    row.act(m);
    EXPECT_EQ(shown(), QStringList{QString::fromUtf8(row.message)}) << row.what;
    EXPECT_EQ(formOf(m), before) << row.what;
    EXPECT_EQ(disk(), files) << row.what;
  }
  // A refusal must come before any question: a user asked to confirm something would expect it to
  // be done after saying yes.
  EXPECT_TRUE(fake.messages.asked.empty());
}

// ---- Saving and deleting tests

TEST_F(MaintenanceTest, SaveTestRefusesTheDefaultTestsNameAndEmptiesTheForm) {
  Maintenance& m = open("U.S. Capitals\nBirds\n");
  m.Tests->SetListIndex(1);
  m.TestName->SetText(QStringLiteral("U.S. CAPITALS"));
  m.TestLB->AddRow(QStringLiteral("typed"));
  m.QField->SetText(QStringLiteral("Q"));
  m.AField->SetText(QStringLiteral("A"));
  m.CopyFlag = true;
  m.TestName->setFocus();
  const auto files = disk();
  m.SaveTest->click();
  EXPECT_EQ(shown(), QStringList{QStringLiteral("You cannot replace the U.S. Capitals test!")});
  // Unlike the other refusals, this one empties the form: name, list, areas, selection and
  // CopyFlag are all back at their initial values. Just the Delete Test mark from selecting Birds
  // remains.
  EXPECT_EQ(formOf(m), (Form{.tests = {"U.S. Capitals", "Birds"}, .deleteTest = true}));
  EXPECT_EQ(m.focusWidget(), m.TestName);  // the focus stays
  EXPECT_EQ(disk(), files);
}

TEST_F(MaintenanceTest, SaveTestStoresANewTestThatReadsBackAndEmptiesTheForm) {
  Maintenance& m = open();
  type(m.TestName, QStringLiteral("Birds"));
  addQA(m, QStringLiteral("Robin"), QStringLiteral("red"));
  addQA(m, QStringLiteral("Crow"), QStringLiteral("black"));
  m.SaveTest->click();
  EXPECT_TRUE(shown().isEmpty());
  EXPECT_TRUE(fake.messages.asked.empty());
  EXPECT_EQ(config.read(QStringLiteral("Birds.txt")), QByteArray("Robin\tred\nCrow\tblack\n"));
  EXPECT_EQ(config.read(QStringLiteral("testindex.txt")), QByteArray("U.S. Capitals\nBirds\n"));
  // The name was typed and no stored test was selected, so not even Delete Test is marked. The new
  // test is in the list but not selected, which the Delete Test refusal below relies on.
  EXPECT_EQ(formOf(m), (Form{.tests = {"U.S. Capitals", "Birds"}}));
  EXPECT_EQ(m.focusWidget(), m.Tests);

  m.DeleteTest->click();  // nothing is selected after a save
  EXPECT_EQ(shown(), QStringList{QStringLiteral("First, select a Test!")});

  m.Tests->SetListIndex(1);
  EXPECT_EQ(cells(*m.TestLB, 0), (QStringList{"Robin", "Crow"}));
  EXPECT_EQ(cells(*m.TestLB, 1), (QStringList{"red", "black"}));

  // A name of spaces is a name.
  m.ClearInfo->click();
  m.TestName->SetText(QStringLiteral("   "));
  addQA(m, QStringLiteral("Q"), QStringLiteral("A"));
  m.SaveTest->click();
  // The line of three spaces shows that names are neither trimmed nor taken for empty, in the
  // index as well as in the file's name.
  EXPECT_EQ(config.read(QStringLiteral("testindex.txt")), QByteArray("U.S. Capitals\nBirds\n   \n"));
  EXPECT_EQ(config.read(QStringLiteral("   .txt")), QByteArray("Q\tA\n"));
}

TEST_F(MaintenanceTest, ReplacingATestAsksFirstAndMovesItToTheEnd) {
  config.write(QStringLiteral("Mine.txt"), "Old\tOne\n");
  config.write(QStringLiteral("Other.txt"), "Other\tset\n");
  Maintenance& m = open("U.S. Capitals\nMine\nOther\n");
  m.Tests->SetListIndex(1);
  // Selecting Mine has loaded Old and One, so this adds a second set to them. That is why the
  // replaced file holds two lines further down.
  addQA(m, QStringLiteral("New"), QStringLiteral("Two"));

  // Cancel: nothing changes.
  fake.messages.answers = {platform::kAnswerCancel};
  const Form before = formOf(m);
  const auto files = disk();
  m.SaveTest->click();
  ASSERT_EQ(fake.messages.asked.size(), 1u);
  // Refers to the entry inside the recorded list, so it may be read just until the next question
  // is added to that list.
  const platform::Question& asked = fake.messages.asked[0];
  EXPECT_EQ(asked.text, QStringLiteral("You already have a test with this name.  Do you want to replace it?"));
  EXPECT_EQ(asked.title, QString());
  EXPECT_EQ(asked.icon, platform::MsgIcon::Caution);
  EXPECT_TRUE(asked.cancelIsDefault);
  EXPECT_EQ(formOf(m), before);
  // After a Cancel the old file has its old bytes and no other file has appeared, so nothing may
  // be written before the question is answered.
  EXPECT_EQ(disk(), files);

  // OK: the new file is in the old one's place, and the test is last in the list and the index.
  m.SaveTest->click();
  // The one queued Cancel has been used up, and with nothing queued the fake accepts. The same
  // click therefore asks again and this time goes through.
  EXPECT_EQ(fake.messages.asked.size(), 2u);
  EXPECT_EQ(config.read(QStringLiteral("Mine.txt")), QByteArray("Old\tOne\nNew\tTwo\n"));
  EXPECT_EQ(config.read(QStringLiteral("testindex.txt")), QByteArray("U.S. Capitals\nOther\nMine\n"));
  EXPECT_EQ(formOf(m), (Form{.tests = {"U.S. Capitals", "Other", "Mine"}, .deleteTest = true}));
  EXPECT_TRUE(shown().isEmpty());

  // A name in other letter case replaces the test and keeps the case as now typed.
  m.TestName->SetText(QStringLiteral("OTHER"));
  addQA(m, QStringLiteral("Q"), QStringLiteral("A"));
  m.SaveTest->click();
  // OTHER matches the entry Other without regard to case, so that entry is taken out and the new
  // spelling is added at the end. Treating them as two tests would leave four entries instead of
  // three.
  EXPECT_EQ(config.read(QStringLiteral("testindex.txt")), QByteArray("U.S. Capitals\nMine\nOTHER\n"));
  EXPECT_EQ(config.read(QStringLiteral("OTHER.txt")), QByteArray("Q\tA\n"));
  EXPECT_EQ(cells(*m.Tests), (QStringList{"U.S. Capitals", "Mine", "OTHER"}));
}

TEST_F(MaintenanceTest, DeleteTestAsksThenRemovesTheSelectedTestAndItsFile) {
  config.write(QStringLiteral("Mine.txt"), "Q\tA\n");
  config.write(QStringLiteral("Other.txt"), "Q\tA\n");
  Maintenance& m = open("U.S. Capitals\nMine\nGone\nOther\n");
  m.Tests->SetListIndex(1);
  m.TestName->SetText(QStringLiteral("Other"));  // the selection decides, not the name
  m.QField->SetText(QStringLiteral("kept"));

  fake.messages.answers = {platform::kAnswerCancel};
  const Form before = formOf(m);
  const auto files = disk();
  m.DeleteTest->click();
  ASSERT_EQ(fake.messages.asked.size(), 1u);
  EXPECT_EQ(fake.messages.asked[0].text, QStringLiteral("Are you sure that you want to delete test named Mine and its data?"));
  EXPECT_EQ(fake.messages.asked[0].icon, platform::MsgIcon::Caution);
  EXPECT_TRUE(fake.messages.asked[0].cancelIsDefault);
  EXPECT_EQ(fake.messages.asked[0].title, QString());
  // Cancelling leaves the selection as well, which is why the next click on Delete Test still
  // means Mine.
  EXPECT_EQ(formOf(m), before);
  EXPECT_EQ(disk(), files);

  m.DeleteTest->click();
  EXPECT_FALSE(config.exists(QStringLiteral("Mine.txt")));
  EXPECT_TRUE(config.exists(QStringLiteral("Other.txt")));
  EXPECT_EQ(config.read(QStringLiteral("testindex.txt")), QByteArray("U.S. Capitals\nGone\nOther\n"));
  // Deleting empties the name and the Q/A list, drops the selection and withdraws the Delete Test
  // mark, but leaves the question area as it was typed.
  EXPECT_EQ(formOf(m), (Form{.tests = {"U.S. Capitals", "Gone", "Other"}, .question = "kept"}));

  // A test whose file is already missing goes without a message.
  m.Tests->SetListIndex(1);
  // With Mine gone, row 1 is now Gone, the entry that had no file from the start.
  m.DeleteTest->click();
  EXPECT_EQ(config.read(QStringLiteral("testindex.txt")), QByteArray("U.S. Capitals\nOther\n"));
  EXPECT_TRUE(shown().isEmpty());
}

TEST_F(MaintenanceTest, DeletingANameThatIsNoTestFileNameLeavesTheDataFolderAlone) {
  // A hand-edited index: deleting these entries must not delete the preferences or reach out.
  QFile outside(QDir(config.path()).filePath(QStringLiteral("secret.txt")));
  // The file lies one level above the data folder. The entry "../secret" with ".txt" added leads
  // exactly here, so deleting by that path would remove it.
  ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
  outside.write("keep");
  outside.close();
  config.write(QStringLiteral("quizmere.txt"), "#MyMode Hear\n");
  Maintenance& m = open("U.S. Capitals\nquizmere\n../secret\n");
  // Both rounds use row 1: once quizmere is out of the list, "../secret" has moved up into its
  // place. The entries do leave the index; just the files they would lead to stay.
  for (int i = 0; i < 2; ++i) {
    m.Tests->SetListIndex(1);
    m.DeleteTest->click();
  }
  EXPECT_EQ(config.read(QStringLiteral("testindex.txt")), QByteArray("U.S. Capitals\n"));
  EXPECT_TRUE(config.exists(QStringLiteral("quizmere.txt")));
  EXPECT_TRUE(outside.exists());
  EXPECT_TRUE(shown().isEmpty());
}

TEST_F(MaintenanceTest, UnsafeNamesAreRefusedBeforeAnythingIsAskedOrWritten) {
  // One character that takes two bytes in UTF-8, used to show that the length limit counts bytes
  // and not characters.
  const QString e = QString(QChar(0x00E9));
  // The last four names are about length: 252 x and 126 two-byte letters both make 252 bytes, and
  // 245 x and 122 two-byte letters with an x both make 245. The longest accepted name below has
  // 244 bytes, 248 with ".txt", so 245 is refused even when it is just 123 characters.
  const QString names[] = {QStringLiteral("a/b"),       QStringLiteral("../up"),    QStringLiteral("x") + QChar(u'\0'),
                           QStringLiteral("."),         QStringLiteral(".."),       QStringLiteral("two\nlines"),
                           QStringLiteral("testindex"), QStringLiteral("QuizMere"), QString(252, u'x'),
                           e.repeated(126),             QString(245, u'x'),         e.repeated(122) + u'x'};
  Maintenance& m = open("U.S. Capitals\ntestindex\n");  // a match would ask to replace
  for (const QString& name : names) {
    m.ClearInfo->click();
    shown().clear();
    m.TestName->SetText(name);
    addQA(m, QStringLiteral("Q"), QStringLiteral("A"));
    const Form before = formOf(m);
    const auto files = disk();
    m.SaveTest->click();
    EXPECT_EQ(shown(), QStringList{editor::nameRefusal(editor::checkTestName(name))}) << name.toStdString();
    // The expected message above comes from the same check that the window's refusal is compared
    // with, so this line makes sure that the check really finds a problem with each name.
    EXPECT_NE(editor::checkTestName(name), editor::NameProblem::None) << name.toStdString();
    EXPECT_EQ(formOf(m), before) << name.toStdString();
    EXPECT_EQ(disk(), files) << name.toStdString();
  }
  EXPECT_TRUE(fake.messages.asked.empty());

  // The longest name that leaves room for the temporary file beside its file is stored, and
  // stored again over itself (a file name of 249 bytes and more saves once, never twice).
  const QString longest(244, u'x');
  shown().clear();
  // The last refused save left its name and its Q/A set in the form. Replacing the name is enough,
  // and the file is then expected to hold that set.
  m.TestName->SetText(longest);
  m.SaveTest->click();
  EXPECT_TRUE(shown().isEmpty()) << shown().join(u'\n').toStdString();
  EXPECT_EQ(config.read(longest + QStringLiteral(".txt")), QByteArray("Q\tA\n"));
  m.TestName->SetText(longest);
  // The first save has emptied the form, so this set alone makes up the new content. The file
  // below must hold Q2 and A2 with nothing left of Q and A.
  addQA(m, QStringLiteral("Q2"), QStringLiteral("A2"));
  m.SaveTest->click();
  EXPECT_EQ(fake.messages.asked.size(), 1u) << "the replace question";
  EXPECT_TRUE(shown().isEmpty()) << shown().join(u'\n').toStdString();
  EXPECT_EQ(config.read(longest + QStringLiteral(".txt")), QByteArray("Q2\tA2\n"));
  EXPECT_EQ(config.read(QStringLiteral("testindex.txt")), "U.S. Capitals\ntestindex\n" + longest.toUtf8() + "\n");
}

// Each row breaks the data folder in a way that stops writes even for root, proves that it does,
// then saves or deletes: the message names the test, and the list, the index and the form stay.
TEST_F(MaintenanceTest, AFailedWriteSaysSoAndLosesNothing) {
  struct Row {
    const char* what;
    std::function<void(ConfigFolder&)> breakIt;
    QString probe;  // a file that must now fail to be written
    std::function<void(Maintenance&)> prepare;
    platform::PushButton* Maintenance::*button;
    const char* messageStart;
  };
  auto folderAt = [](const char* name) {
    return [=](ConfigFolder& c) { ASSERT_TRUE(QDir(c.dataFolder()).mkdir(QString::fromUtf8(name))); };
  };
  // A folder under the index's own name stops the index from being written, while other files in
  // the data folder can still be. It reaches the point where the test's file could be written and
  // the index could not.
  auto indexIsAFolder = [](ConfigFolder& c) {
    const QString index = QDir(c.dataFolder()).filePath(QStringLiteral("testindex.txt"));
    ASSERT_TRUE(QFile::remove(index));
    ASSERT_TRUE(QDir().mkdir(index));
  };
  auto named = [](const char* name) {
    return [=](Maintenance& m) { m.TestName->SetText(QString::fromUtf8(name)); };
  };
  auto selectMine = [](Maintenance& m) { m.Tests->SetListIndex(1); };
  const Row rows[] = {
      {"a folder where the new test's file would go", folderAt("New.txt"), QStringLiteral("New.txt"), named("New"),
       &Maintenance::SaveTest, "The test \"New\" could not be saved: "},
      {"the index cannot be written, new test", indexIsAFolder, QStringLiteral("testindex.txt"), named("Fresh"),
       &Maintenance::SaveTest, "The test \"Fresh\" could not be saved: the test index could not be written ("},
      // The new Q/A sets never take the old ones' place: the form still shows them.
      {"the index cannot be written, replacing a test", indexIsAFolder, QStringLiteral("testindex.txt"),
       named("Mine"), &Maintenance::SaveTest,
       "The test \"Mine\" could not be saved: the test index could not be written ("},
      {"the index cannot be written, deleting a test", indexIsAFolder, QStringLiteral("testindex.txt"), selectMine,
       &Maintenance::DeleteTest, "The test \"Mine\" could not be deleted: the test index could not be written ("},
  };
  for (const Row& row : rows) {
    // The windows and then the program go before the files, so nothing that is still running can
    // write into the folder while it is cleared. Each row then starts from the same two files.
    closeAllWindows();
    app.reset();
    QDir(config.dataFolder()).removeRecursively();
    config.write(QStringLiteral("Mine.txt"), "Old\tset\n");
    Maintenance& m = open("U.S. Capitals\nMine\n");
    row.prepare(m);
    // Saving needs at least one Q/A set, or it would be refused before it tries to write. For
    // deleting, the selection is all it needs.
    if (row.button == &Maintenance::SaveTest) {
      m.TestLB->AddRow(QStringLiteral("typed"));
      m.TestLB->SetCell(m.TestLB->LastIndex(), 1, QStringLiteral("set"));
    }
    m.QField->SetText(QStringLiteral("unsaved question"));
    // Broken after the window is open, because open() itself writes the index and the program
    // reads it at the start.
    row.breakIt(config);
    const QString probe = QDir(config.dataFolder()).filePath(row.probe);
    // writeTextFile() returns an empty text when it succeeds. The probe stops the test if the
    // folder still takes the write, since a save that then succeeded would say nothing about
    // failures.
    ASSERT_FALSE(platform::writeTextFile(probe, QStringLiteral("x")).isEmpty()) << row.what << ": writes still work";
    shown().clear();
    // Both snapshots are taken after the break and the probe, so the folder put in the way belongs
    // to the expected state.
    const Form before = formOf(m);
    const auto expected = disk();

    (m.*row.button)->click();
    ASSERT_EQ(shown().size(), 1) << row.what;
    // The start and the end of the message are compared separately, because the reason between
    // them is the system's and differs from case to case.
    EXPECT_TRUE(shown()[0].startsWith(QString::fromUtf8(row.messageStart))) << row.what << ": " << shown()[0].toStdString();
    EXPECT_TRUE(shown()[0].endsWith(QStringLiteral("The list of tests and the test index are as they were.")))
        << row.what;
    EXPECT_EQ(formOf(m), before) << row.what;
    // Nothing may be left of a half-done save. When the index fails for the new test Fresh, no
    // Fresh.txt may remain, and when it fails for Mine, that file must still hold its old set.
    EXPECT_EQ(disk(), expected) << row.what;
  }
}

TEST_F(MaintenanceTest, ADataFolderGoneAfterOpeningWritesNothing) {
  config.write(QStringLiteral("Mine.txt"), "Old\tset\n");
  Maintenance& m = open("U.S. Capitals\nMine\n");
  ASSERT_TRUE(QDir(config.dataFolder()).removeRecursively());
  // A plain file under the folder's name also keeps the program from making the folder anew, so
  // each attempt to write really has nowhere to go.
  QFile standIn(config.dataFolder());  // a file where the folder was
  ASSERT_TRUE(standIn.open(QIODevice::WriteOnly));
  standIn.write("not a folder");
  standIn.close();
  m.TestName->SetText(QStringLiteral("New"));
  addQA(m, QStringLiteral("Q"), QStringLiteral("A"));
  const Form before = formOf(m);
  m.SaveTest->click();
  // Selecting Mine while its file cannot be reached gives no message; the two expected below come
  // from saving and from deleting, one each.
  m.Tests->SetListIndex(1);
  const Form selected = formOf(m);
  m.DeleteTest->click();
  EXPECT_EQ(shown(), (QStringList{"There is no Test Index file!", "There is no Test Index file!"}));
  EXPECT_EQ(before.tests, selected.tests);
  EXPECT_EQ(formOf(m), selected);
  ASSERT_TRUE(standIn.open(QIODevice::ReadOnly));
  EXPECT_EQ(standIn.readAll(), QByteArray("not a folder"));
}

TEST_F(MaintenanceTest, AReadOnlyDataFolderLosesNothingWhereTheSystemEnforcesIt) {
  config.write(QStringLiteral("Mine.txt"), "Old\tset\n");
  Maintenance& m = open("U.S. Capitals\nMine\n");
  // Takes away the write permission for owner, group and others. The right to enter and list the
  // folder stays, so snapshots can still be read.
  QFile::setPermissions(config.dataFolder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                 QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  // Whether the permissions hold is found out by trying, because root may write regardless of
  // them. The checks inside the branch run just where the attempt fails.
  const bool enforced = !platform::writeTextFile(QDir(config.dataFolder()).filePath(QStringLiteral("probe.txt")),
                                                 QStringLiteral("x"))
                             .isEmpty();
  if (enforced) {
    m.TestName->SetText(QStringLiteral("New"));
    addQA(m, QStringLiteral("Q"), QStringLiteral("A"));
    const Form before = formOf(m);
    const auto files = disk();
    m.SaveTest->click();
    EXPECT_EQ(shown().size(), 1);
    EXPECT_EQ(formOf(m), before);
    EXPECT_EQ(disk(), files);
  }
  // The permission has to come back before the test ends so that the folder can be cleaned up. It
  // must stand before the skip, which leaves the function at once.
  QFile::setPermissions(config.dataFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (!enforced) GTEST_SKIP() << "this user writes into a read-only folder (root); the other failed-write cases cover it";
}

// ---- Importing a text file

class ImportTest : public MaintenanceTest {
 protected:
  // The files lie in a folder apart from the data folder, so they don't show up in disk(). The
  // QFile closes when the function returns, which puts the bytes on disk before the import reads
  // them.
  QString source(const QString& fileName, const QByteArray& bytes) {
    const QString path = QDir(sources_.path()).filePath(fileName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  void import(Maintenance& m, const QString& path) {
    // The fake dialog answers with this path when the button opens it. A reset value instead of a
    // path stands for Cancel.
    fake.fileDialogs.next = path;
    m.LoadTestFile->click();
  }
  QTemporaryDir sources_;
};

TEST_F(ImportTest, AFileBecomesAStoredTestInOneStepAndTheFormIsNotReset) {
  config.write(QStringLiteral("Mine.txt"), "Q\tA\n");
  Maintenance& m = open("U.S. Capitals\nMine\n");
  m.Tests->SetListIndex(1);
  clickRow(m.TestLB, 0);
  const QString path = source(QStringLiteral("Birds and other animals.txt"),
                              "Robin\tred\nno tab\nCrow\tblack\textra\n\nafter the blank line\tx\n");
  import(m, path);
  EXPECT_EQ(fake.fileDialogs.titles, QStringList{"Select a Text file"});
  EXPECT_EQ(fake.fileDialogs.startFolders, QStringList{platform::documentsFolder()});
  // The reading rule traced: "no tab" has no separator and gets an empty answer, so it is stored
  // with a TAB at its end; "extra" after the second TAB is dropped; reading stops at the blank
  // line, so the last set is missing.
  EXPECT_EQ(config.read(QStringLiteral("Birds and other animals.txt")), QByteArray("Robin\tred\nno tab\t\nCrow\tblack\n"));
  EXPECT_EQ(config.read(QStringLiteral("testindex.txt")), QByteArray("U.S. Capitals\nMine\nBirds and other animals\n"));
  // The import changes the name, the Q/A list and the list of tests. The selection stays on Mine,
  // and the copied areas, CopyFlag and the marks come from the click before, so name and selection
  // now speak of different tests.
  Form expected{.tests = {"U.S. Capitals", "Mine", "Birds and other animals"},
                .selectedTest = 1,
                .name = "Birds and other animals",
                .questions = {"Robin", "no tab", "Crow"},
                .answers = {"red", "", "black"},
                .question = "Q",
                .answer = "A",
                .copyFlag = true,
                .addQA = true,
                .deleteTest = true};
  EXPECT_EQ(formOf(m), expected);
  EXPECT_TRUE(shown().isEmpty());

  // The test still selected is the one that Delete Test deletes.
  m.DeleteTest->click();
  EXPECT_EQ(fake.messages.asked.back().text, QStringLiteral("Are you sure that you want to delete test named Mine and its data?"));
  EXPECT_EQ(cells(*m.Tests), (QStringList{"U.S. Capitals", "Birds and other animals"}));
}

TEST_F(ImportTest, TheNameComesFromTheFileNameAndIsRefusedWhenTakenOrUnsafe) {
  struct Row {
    const char* fileName;
    const char* name;     // the stored test, or nothing
    QString message;      // the refusal, or nothing
  };
  // Four characters are cut from the end whatever they are: "Flowers.text" gives "Flowers.",
  // "Rivers" gives "Ri", and names of four characters or fewer give nothing. The order matters as
  // well: "FISH.txt" is refused because the first row has stored Fish.
  const Row rows[] = {
      {"Fish.txt", "Fish", {}},
      {"Trees.csv", "Trees", {}},
      {"Flowers.text", "Flowers.", {}},
      {"Rivers", "Ri", {}},
      {"abcd", nullptr, editor::nameRefusal(editor::NameProblem::Empty)},
      {"abc", nullptr, editor::nameRefusal(editor::NameProblem::Empty)},
      {"mine.txt", nullptr, QStringLiteral("That name has already been used.  Try another name.")},
      {"FISH.txt", nullptr, QStringLiteral("That name has already been used.  Try another name.")},
      {"u.s. capitals.txt", nullptr, QStringLiteral("That is the name of the default test.  Try another name.")},
      {"TestIndex.txt", nullptr, editor::nameRefusal(editor::NameProblem::DataFileName)},
      {"quizmere.TXT", nullptr, editor::nameRefusal(editor::NameProblem::DataFileName)},
      {"two\nlines.txt", nullptr, editor::nameRefusal(editor::NameProblem::LineBreak)},
  };
  config.write(QStringLiteral("Mine.txt"), "Q\tA\n");
  Maintenance& m = open("U.S. Capitals\nMine\n");
  for (const Row& row : rows) {
    shown().clear();
    const QString path = source(QString::fromUtf8(row.fileName), "Q\tA\n");
    const Form before = formOf(m);
    const auto files = disk();
    import(m, path);
    if (row.name != nullptr) {
      EXPECT_TRUE(shown().isEmpty()) << row.fileName;
      // An imported test goes to the end of the list, so the last row is the one this round added.
      EXPECT_EQ(m.Tests->Cell(m.Tests->LastIndex(), 0), QString::fromUtf8(row.name)) << row.fileName;
      EXPECT_EQ(config.read(QString::fromUtf8(row.name) + QStringLiteral(".txt")), QByteArray("Q\tA\n")) << row.fileName;
    } else {
      EXPECT_EQ(shown(), QStringList{row.message}) << row.fileName;
      EXPECT_EQ(formOf(m), before) << row.fileName;
      EXPECT_EQ(disk(), files) << row.fileName;
    }
  }
  // The index shows the accepted names in the order of the rows, which also proves that no refused
  // name got in later.
  EXPECT_EQ(config.read(QStringLiteral("testindex.txt")), QByteArray("U.S. Capitals\nMine\nFish\nTrees\nFlowers.\nRi\n"));
}

TEST_F(ImportTest, CancelDoesNothingAndAVanishedFileStoresNothing) {
  Maintenance& m = open();
  const auto files = disk();
  const Form before = formOf(m);
  fake.fileDialogs.next.reset();
  m.LoadTestFile->click();
  EXPECT_EQ(fake.fileDialogs.titles.size(), 1);
  EXPECT_EQ(formOf(m), before);

  import(m, QDir(sources_.path()).filePath(QStringLiteral("Gone.txt")));
  // A file that is no longer there still puts its name into the form and empties the Q/A list, but
  // is neither stored nor reported. One that exists and cannot be read is reported, as the next
  // test shows.
  EXPECT_EQ(m.TestName->Text(), QStringLiteral("Gone"));
  EXPECT_EQ(m.TestLB->ListCount(), 0);
  EXPECT_EQ(cells(*m.Tests), QStringList{"U.S. Capitals"});
  EXPECT_EQ(disk(), files);

  // An empty file is stored as a test without Q/A sets; the import does not refuse it.
  import(m, source(QStringLiteral("Empty.txt"), ""));
  EXPECT_EQ(config.read(QStringLiteral("Empty.txt")), QByteArray(""));
  EXPECT_EQ(cells(*m.Tests), (QStringList{"U.S. Capitals", "Empty"}));
  EXPECT_TRUE(shown().isEmpty());
}

TEST_F(ImportTest, AFileThatCannotBeReadSaysSoAndStoresNothing) {
  Maintenance& m = open();
  // Its size reads as 0 and reading fails: a file that exists but cannot be read, even for root.
  const QString path = QDir(sources_.path()).filePath(QStringLiteral("Unreadable.txt"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), path));
  // Makes sure that the system treats the link as expected: no value means a failed read, which
  // must stay distinct from an empty list of lines.
  ASSERT_FALSE(stored_tests::readLinesUntilEmpty(path).has_value());
  const auto files = disk();
  import(m, path);
  EXPECT_EQ(shown(), QStringList{"The file \"Unreadable.txt\" could not be read, so nothing was imported."});
  EXPECT_EQ(cells(*m.Tests), QStringList{"U.S. Capitals"});
  EXPECT_EQ(disk(), files);
}

// ---- Closing

TEST_F(MaintenanceTest, ClosingHandsTheListToTheControlPanelWhichDrillsTheNewTest) {
  config.write(QStringLiteral("testindex.txt"), "U.S. Capitals\n");
  startApp();
  Window1& cp = Window1::instance();
  cp.Tests->SetListIndex(0);
  // Something must be selected in the control panel beforehand, so that the cleared selection and
  // text after closing are a visible change.
  ASSERT_EQ(cp.TestSelected->Text(), QStringLiteral("U.S. Capitals"));
  app->handleMenuItem(QStringLiteral("MaintenanceShowMaintenance"));
  Maintenance& m = Maintenance::instance();
  m.TestName->SetText(QStringLiteral("Birds"));
  addQA(m, QStringLiteral("Robin"), QStringLiteral("red"));
  m.SaveTest->click();
  EXPECT_EQ(cp.Tests->ListCount(), 1);  // not before the window closes

  // Q/A sets added but not saved go with the window.
  m.TestName->SetText(QStringLiteral("Unsaved"));
  addQA(m, QStringLiteral("Q"), QStringLiteral("A"));
  const auto files = disk();
  m.close();
  EXPECT_EQ(Maintenance::existing(), nullptr);
  EXPECT_EQ(disk(), files);
  // The control panel takes the whole list from the closing window. Its rows are replaced, so the
  // earlier selection is dropped with them and the user has to choose again.
  EXPECT_EQ(cells(*cp.Tests), (QStringList{"U.S. Capitals", "Birds"}));
  EXPECT_EQ(cp.Tests->ListIndex(), -1);
  EXPECT_EQ(cp.TestSelected->Text(), QString());

  cp.Tests->SetListIndex(1);
  EXPECT_EQ(cp.TestSelected->Text(), QStringLiteral("Birds"));
  ASSERT_EQ(cp.Tests2.ListCount(), 1);
  EXPECT_EQ(cp.Tests2.Cell(0, 1), QStringLiteral("red"));
}

// The first row is the default test by its place: an index that was lost (missing or empty) gets
// the default test back first when the editor next writes it, so that a new test is its own.
TEST_F(MaintenanceTest, ATestSavedAfterTheIndexWasLostIsDrilledWithItsOwnSets) {
  struct Row {
    const char* what;
    // No value and an empty value are different cases: a missing file brings a message, while an
    // empty one is read without any and gives a list without entries.
    std::optional<QByteArray> index;  // nothing: no file
    QStringList messages;              // at start and when the window opens
  };
  const Row rows[] = {
      {"no index", std::nullopt, {"There is no Test Index file!", "There is no Test Index file!"}},
      {"an empty index", QByteArray(""), {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    closeAllWindows();
    app.reset();
    QDir(config.dataFolder()).removeRecursively();
    // The folder has to exist, if empty. With no folder at all the start would count as a first
    // one and write an index, and there would be no lost index to test.
    QDir().mkpath(config.dataFolder());
    if (row.index) config.write(QStringLiteral("testindex.txt"), *row.index);
    shown().clear();
    startApp();
    Window1& cp = Window1::instance();
    ASSERT_TRUE(app->handleMenuItem(QStringLiteral("MaintenanceShowMaintenance")));
    Maintenance& m = Maintenance::instance();
    EXPECT_EQ(shown(), row.messages);
    ASSERT_EQ(m.Tests->ListCount(), 0);

    m.TestName->SetText(QStringLiteral("Birds"));
    addQA(m, QStringLiteral("Robin"), QStringLiteral("red"));
    m.SaveTest->click();
    EXPECT_EQ(shown(), row.messages);
    EXPECT_EQ(config.read(QStringLiteral("testindex.txt")), QByteArray("U.S. Capitals\nBirds\n"));
    EXPECT_EQ(cells(*m.Tests), (QStringList{"U.S. Capitals", "Birds"}));
    m.Tests->SetListIndex(1);
    // Had Birds been stored as the first entry, it would have taken the default test's place, and
    // selecting it would show the capitals instead of Robin.
    EXPECT_EQ(cells(*m.TestLB), QStringList{"Robin"});

    m.close();
    ASSERT_EQ(cells(*cp.Tests), (QStringList{"U.S. Capitals", "Birds"}));
    cp.Tests->SetListIndex(1);
    EXPECT_EQ(cp.TestSelected->Text(), QStringLiteral("Birds"));
    ASSERT_EQ(cp.Tests2.ListCount(), 1);
    cp.MyStart->Push();
    // The test has a single set, so the first question of the drill is certain whatever order the
    // sets are asked in.
    EXPECT_EQ(Module1::get().TheText, QStringLiteral("Robin"));
    cp.MyStop->Push();
    cp.Tests->SetListIndex(0);
    EXPECT_EQ(cp.Tests2.ListCount(), 50);
  }
}

// An index written by hand without the default test first gets it back when the editor next
// writes it, whatever the editor changes: deleting a test too.
TEST_F(MaintenanceTest, DeletingFromAnIndexWithoutTheDefaultTestPutsItBackFirst) {
  config.write(QStringLiteral("Mine.txt"), "Q\tA\n");
  config.write(QStringLiteral("Other.txt"), "Q\tA\n");
  Maintenance& m = open("Mine\nOther\n");
  // Row 1 is still Other here, because the default test is put back when the index is written and
  // not when it is read.
  m.Tests->SetListIndex(1);
  m.DeleteTest->click();
  EXPECT_TRUE(shown().isEmpty());
  EXPECT_EQ(config.read(QStringLiteral("testindex.txt")), QByteArray("U.S. Capitals\nMine\n"));
  // The window's list follows the index: the default test appears there too, so rows and index
  // lines keep the same positions.
  EXPECT_EQ(cells(*m.Tests), (QStringList{"U.S. Capitals", "Mine"}));
  EXPECT_FALSE(config.exists(QStringLiteral("Other.txt")));
}

TEST_F(MaintenanceTest, QuittingWithTheWindowOpenMakesNoNewControlPanel) {
  open("U.S. Capitals\nBirds\n");
  int created = 0;
  // Closing the control panel ends the program, which closes the Maintenance window as well. That
  // window hands its list over on closing, and at this moment it must not bring a new control
  // panel into being to receive it.
  Window1::instance().close();
  EXPECT_TRUE(app->isQuitting());
  EXPECT_EQ(Maintenance::existing(), nullptr);
  EXPECT_EQ(Window1::existing(), nullptr);
  // Looks through the windows that are still open, not just at existing(), so a control panel made
  // on the way would be found even if it were not the registered one.
  for (const auto& window : platform::Window::openWindows())
    if (qobject_cast<Window1*>(window.data())) ++created;
  EXPECT_EQ(created, 0);
  EXPECT_TRUE(config.exists(QStringLiteral("quizmere.txt")));
}

}  // namespace
