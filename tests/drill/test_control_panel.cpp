/*
 * Drives the Control Panel of a started application and checks what selections, buttons, keys,
 * menu commands and closing do to its controls, its timers, the saved files and the drill state in
 * Module1. Data files that a test needs are written before startApp(), because the index and the
 * preferences are read at start-up. Windows, menu bars and Module1 are shared objects reached
 * through instance() or get(), so the tests look at the very state that the program uses.
 * Selecting a row fills Tests2 with the question and answer sets and Module1 with a shuffled order
 * of their indexes. Derived fixtures add a snapshot of the panel for key input and clipboard
 * checks for the Edit menu.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTest>
#include <algorithm>

#include "app/menu_bars.h"
#include "drill/module1.h"
#include "data/preferences.h"
#include "drill/control_panel.h"
#include "editor/maintenance_window.h"
#include "support/app_fixture.h"
#include "help/help_window.h"

namespace {

class ControlPanel : public AppTest {
 protected:
  Window1& cp() { return Window1::instance(); }

  // PointerCount is the highest index, not the number of sets: 30 sets give 29. The order itself
  // is random, so a sorted copy of the array is compared with 0 to count - 1, which holds only if
  // each index occurs exactly once.
  void expectPermutationOf(int count) {
    EXPECT_EQ(Module1::get().PointerCount, count - 1);
    std::vector<std::int32_t> sorted = Module1::get().PointerArray;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::int32_t> expected(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) expected[static_cast<size_t>(i)] = i;
    EXPECT_EQ(sorted, expected);
  }
};

TEST_F(ControlPanel, FirstStartCreatesTheDataFolderAndListsTheDefaultTest) {
  startApp();
  // The first start writes the name without a line end, unlike writeTestIndex, which puts one
  // after each name. The list below shows that the index is read all the same.
  EXPECT_EQ(config.read(QStringLiteral("testindex.txt")), QByteArray("U.S. Capitals"));
  // existing() can return null, so it tells whether start-up made the window. It is asked before
  // cp() is used for the first time.
  ASSERT_NE(Window1::existing(), nullptr);
  EXPECT_EQ(cp().windowTitle(), QStringLiteral("Quizmere Control Panel"));
  EXPECT_EQ(cp().centralWidget()->size(), QSize(239, 208));
  EXPECT_EQ(cp().Tests->ListCount(), 1);
  EXPECT_EQ(cp().Tests->Cell(0, 0), QStringLiteral("U.S. Capitals"));
  // -1 means that no row is selected; the program doesn't choose a test by itself, so Tests2 is
  // empty as well.
  EXPECT_EQ(cp().Tests->ListIndex(), -1);
  EXPECT_TRUE(cp().TestSelected->Text().isEmpty());
  EXPECT_EQ(cp().Tests2.ListCount(), 0);
  EXPECT_FALSE(cp().InUse->Visible());
  // Timer1 is in mode 2 from the start, before any drill. The first selection sets it to 0.
  EXPECT_EQ(cp().Timer1->Mode(), 2);
  EXPECT_EQ(cp().Timer1->Period(), 100);
  EXPECT_EQ(cp().WaitTimer->Mode(), 0);
  EXPECT_TRUE(cp().MyStart->Default());
  EXPECT_FALSE(cp().MyStop->Default());
  EXPECT_TRUE(cp().MySee->Value());
  EXPECT_EQ(cp().Top(), 150);
  EXPECT_EQ(cp().Left(), 150);
  EXPECT_TRUE(fake.messages.shown.isEmpty());
}

TEST_F(ControlPanel, FolderWithoutIndexSaysSoAndWritesNone) {
  // Writing the preferences also creates the data folder. Start-up then no longer counts as the
  // first one, so the missing index is reported and not made.
  config.write(QStringLiteral("quizmere.txt"), "#MyMode Hear\n");
  startApp();
  EXPECT_EQ(fake.messages.shown, QStringList{QStringLiteral("There is no Test Index file!")});
  EXPECT_EQ(cp().Tests->ListCount(), 0);
  EXPECT_FALSE(config.exists(QStringLiteral("testindex.txt")));
  EXPECT_TRUE(cp().MyHear->Value());
}

TEST_F(ControlPanel, FirstRowIsTheDefaultTestByPlaceWhateverItSays) {
  config.write(QStringLiteral("testindex.txt"), "Something Else\nMine\n");
  // A file that matches the name of row 0 is there on purpose. If the program went by name it
  // would load this single set instead of the 50 built-in ones.
  config.write(QStringLiteral("Something Else.txt"), "never\tread\n");
  startApp();
  cp().Tests->SetListIndex(0);
  EXPECT_EQ(cp().Tests2.ListCount(), 50);
  EXPECT_EQ(cp().Tests2.Cell(19, 1), QStringLiteral("Annapolis"));
  EXPECT_EQ(cp().Tests2.Cell(47, 1), QStringLiteral("Charleston"));
  EXPECT_EQ(cp().TestSelected->Text(), QStringLiteral("Something Else"));
  expectPermutationOf(50);
}

TEST_F(ControlPanel, SelectingAStoredTestReadsItsFileAndShufflesAnew) {
  // The default test's name stands in rows 0 and 2. Only the place decides: row 0 gives the
  // built-in sets, row 2 reads the file of that name.
  config.write(QStringLiteral("testindex.txt"), "U.S. Capitals\nMine\nU.S. Capitals\n");
  QByteArray mine;
  // Thirty sets have so many possible orders that two shuffles giving the same one is practically
  // ruled out, which the comparison at the end relies on.
  for (int i = 0; i < 30; ++i) mine += "Q" + QByteArray::number(i) + "\tA" + QByteArray::number(i) + "\n";
  config.write(QStringLiteral("Mine.txt"), mine);
  config.write(QStringLiteral("U.S. Capitals.txt"), "From\tfile\n");
  startApp();

  cp().Tests->SetListIndex(1);
  EXPECT_EQ(cp().Tests2.ListCount(), 30);
  EXPECT_EQ(cp().Tests2.Cell(29, 0), QStringLiteral("Q29"));
  EXPECT_EQ(cp().Tests2.Cell(29, 1), QStringLiteral("A29"));
  EXPECT_EQ(cp().TestSelected->Text(), QStringLiteral("Mine"));
  EXPECT_EQ(cp().focusWidget(), cp().TestSelected);
  expectPermutationOf(30);
  // A copy, because the next selection shuffles the shared array again.
  const std::vector<std::int32_t> first = Module1::get().PointerArray;

  // A later row of the default test's name is an ordinary test with a file.
  cp().Tests->SetListIndex(2);
  EXPECT_EQ(cp().Tests2.ListCount(), 1);
  EXPECT_EQ(cp().Tests2.Cell(0, 1), QStringLiteral("file"));
  expectPermutationOf(1);

  cp().Tests->SetListIndex(1);
  expectPermutationOf(30);
  EXPECT_NE(Module1::get().PointerArray, first);  // a fresh order (seeded, so this is repeatable)
}

TEST_F(ControlPanel, MissingTestFileLoadsNoQASetsWithoutAMessage) {
  config.write(QStringLiteral("testindex.txt"), "U.S. Capitals\nGone\n");
  startApp();
  cp().Tests->SetListIndex(1);
  EXPECT_EQ(cp().Tests2.ListCount(), 0);
  // With no sets the highest index is 0 - 1, so -1 stands for an empty test, and the array has no
  // elements.
  EXPECT_EQ(Module1::get().PointerCount, -1);
  EXPECT_TRUE(Module1::get().PointerArray.empty());
  EXPECT_EQ(cp().TestSelected->Text(), QStringLiteral("Gone"));
  EXPECT_TRUE(fake.messages.shown.isEmpty());
}

TEST_F(ControlPanel, EverySelectionStopsFirstAndClearingTakesTheNoSelectionPath) {
  config.write(QStringLiteral("testindex.txt"), "U.S. Capitals\nMine\n");
  config.write(QStringLiteral("Mine.txt"), "Q\tA\n");
  startApp();
  EXPECT_EQ(cp().Timer1->Mode(), 2);
  cp().Tests->SetListIndex(0);
  EXPECT_EQ(cp().Timer1->Mode(), 0);  // the first selection pushed Stop

  // As if a drill ran: Stop must undo it at the next selection.
  cp().Timer1->SetMode(2);
  cp().WaitTimer->SetMode(1);
  cp().InUse->SetVisible(true);
  cp().GroupBox1->SetEnabled(false);
  cp().MyStart->SetDefault(false);
  cp().MyStop->SetDefault(true);
  // Going from row 0 to no row is a change of selection too, so Stop runs and puts back the
  // timers, the group box, the "in use" sign and the default button that were altered by hand
  // above.
  cp().Tests->SetListIndex(-1);
  EXPECT_EQ(cp().Timer1->Mode(), 0);
  EXPECT_EQ(cp().WaitTimer->Mode(), 0);
  EXPECT_FALSE(cp().InUse->Visible());
  EXPECT_TRUE(cp().GroupBox1->Enabled());
  EXPECT_TRUE(cp().MyStart->Default());
  EXPECT_FALSE(cp().MyStop->Default());
  EXPECT_TRUE(cp().TestSelected->Text().isEmpty());
  // The no-selection path keeps the loaded test.
  EXPECT_EQ(cp().Tests2.ListCount(), 50);
  // Still the 50 sets that row 0 loaded, with 49 as the highest index.
  EXPECT_EQ(Module1::get().PointerCount, 49);
}

TEST_F(ControlPanel, ModeButtonsAndSavedModes) {
  struct Row {
    const char* saved;
    const char* on;
  };
  // The saved mode is matched without regard to letter case but otherwise exactly: "hear" turns
  // Hear on, while "Hear " with its trailing space matches nothing and falls back to See. SeeHear
  // belongs to the button labelled "Both".
  const Row rows[] = {{"See", "See"}, {"hear", "Hear"}, {"SEEHEAR", "Both"}, {"", "See"}, {"Hear ", "See"}};
  for (const Row& row : rows) {
    config.write(QStringLiteral("quizmere.txt"), "#MyMode " + QByteArray(row.saved) + "\n");
    // The line above has already created the folder, so without an index each start would bring up
    // the message about the missing file.
    config.write(QStringLiteral("testindex.txt"), "U.S. Capitals");
    startApp();
    QString on;
    for (platform::RadioButton* b : {cp().MySee, cp().MyHear, cp().SeeHear})
      if (b->Value()) on = b->text();
    EXPECT_EQ(on, QString::fromUtf8(row.on)) << row.saved;
    EXPECT_EQ(prefModule::get().MyMode, QString::fromUtf8(row.saved));  // kept until a button is clicked
    // The preferences are read at start-up, so each row needs an application of its own. The
    // windows are closed while the old one still exists.
    closeAllWindows();
    app.reset();
  }
  // See is on after this start, so its button is clicked last, when the click is a real change of
  // mode.
  startApp();
  cp().MyHear->click();
  EXPECT_EQ(prefModule::get().MyMode, QStringLiteral("Hear"));
  cp().SeeHear->click();
  EXPECT_EQ(prefModule::get().MyMode, QStringLiteral("SeeHear"));
  cp().MySee->click();
  EXPECT_EQ(prefModule::get().MyMode, QStringLiteral("See"));
}

TEST_F(ControlPanel, ClosingSavesTheMovedPositionAndModeThenQuits) {
  startApp();
  cp().Show();
  // MoveTo takes the top first and then the left, the reverse of Qt's x, y order: 210 arrives as
  // Window1Top and 333 as Window1Left.
  cp().MoveTo(210, 333);
  // The move is reported through the event loop. Until those events are handled, the preferences
  // may still hold the old position.
  processEvents(50);
  cp().MyHear->click();
  EXPECT_EQ(prefModule::get().Window1Top, 210);
  EXPECT_EQ(prefModule::get().Window1Left, 333);
  cp().close();
  EXPECT_TRUE(app->isQuitting());
  // Closing removes the window object itself, so from here on only existing() is asked and cp() is
  // not called.
  EXPECT_EQ(Window1::existing(), nullptr);
  EXPECT_EQ(config.read(QStringLiteral("quizmere.txt")), QByteArray("#Window1Position 210,333\n#MyMode Hear\n"));
}

TEST_F(ControlPanel, SwallowsEveryKeyButReturnPressesTheDefaultButton) {
  startApp();
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(&cp(), &letter);
  // A key event starts out accepted, and QWidget's own handler calls ignore() on keys it doesn't
  // use. That it is still accepted shows that the window kept the key for itself.
  EXPECT_TRUE(letter.isAccepted());
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(&cp(), &down);
  EXPECT_TRUE(down.isAccepted());

  EXPECT_EQ(cp().defaultButton(), cp().MyStart);
  // Moves the default by hand, as a running drill does. Return has to follow this flag and not a
  // fixed button.
  cp().MyStart->SetDefault(false);
  cp().MyStop->SetDefault(true);
  EXPECT_EQ(cp().defaultButton(), cp().MyStop);
  cp().Timer1->SetMode(2);
  QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&cp(), &ret);
  EXPECT_EQ(cp().Timer1->Mode(), 0);  // Stop ran
}

// What a key typed into the Control Panel could change.
struct PanelState {
  int listIndex;
  // Compared by address, so moving the focus to any other control counts as a change, even when
  // the two look alike.
  QWidget* focus;
  QString selected;
  bool see, hear, both;
  bool stopIsDefault;
  bool groupEnabled;
  int timer1Mode;
  int pointer;
  // The generated comparison covers each member, so a field added here is checked by the key tests
  // as soon as state() fills it.
  bool operator==(const PanelState&) const = default;
};

// GoogleTest finds this function by its argument type and calls it when a comparison fails.
// Without it the report would show the struct as raw bytes.
void PrintTo(const PanelState& s, std::ostream* os) {
  *os << "{row " << s.listIndex << ", focus " << (s.focus ? s.focus->objectName().toStdString() : "none")
      << ", \"" << s.selected.toStdString() << "\", modes " << s.see << s.hear << s.both << ", stop default "
      << s.stopIsDefault << ", group " << s.groupEnabled << ", timer " << s.timer1Mode << ", pointer " << s.pointer << "}";
}

class PanelKeys : public ControlPanel {
 protected:
  void SetUp() override {
    // The names begin with U, A and B, the letters that typeEveryKey types: a list that searches
    // as one types would jump to one of these rows and be caught.
    config.write(QStringLiteral("testindex.txt"), "U.S. Capitals\nAlpha\nBeta\n");
    config.write(QStringLiteral("Alpha.txt"), "Alpha question\tAlpha answer\nSecond\tTwo\n");
    config.write(QStringLiteral("Beta.txt"), "Beta question\tBeta answer\n");
    startApp();
    // QApplication::focusWidget() gives null while no window of the program is active, so the key
    // tests can't begin before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cp()));
  }
  PanelState state() {
    return {cp().Tests->ListIndex(), cp().focusWidget(), cp().TestSelected->Text(), cp().MySee->Value(),
            cp().MyHear->Value(), cp().SeeHear->Value(), cp().MyStop->Default(), cp().GroupBox1->Enabled(),
            cp().Timer1->Mode(), Module1::get().Pointer};
  }
  // Sends a real mouse click, so it covers the path a user takes, which SetListIndex would skip.
  // It goes to the viewport because that is the widget that receives mouse input in a Qt item
  // view.
  void clickRow(int row) {
    const QRect cell = cp().Tests->CellRect(row, 0);
    QTest::mouseClick(cp().Tests->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  }
  // Types each key into the control that has the focus, as the keyboard does.
  void typeEveryKey(const char* when) {
    struct Key {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      const char* name;
    };
    // These keys would normally move a selection, search a list, press a button, shift the focus
    // or edit text. Return and Enter are left out because they do have an effect: they press the
    // default button, which has its own test.
    const Key keys[] = {{Qt::Key_Down, {}, "Down"},          {Qt::Key_Up, {}, "Up"},
                        {Qt::Key_Left, {}, "Left"},          {Qt::Key_Right, {}, "Right"},
                        {Qt::Key_A, {}, "a"},                {Qt::Key_B, {}, "b"},
                        {Qt::Key_U, {}, "u"},                {Qt::Key_Space, {}, "space"},
                        {Qt::Key_Tab, {}, "Tab"},            {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
                        {Qt::Key_Home, {}, "Home"},          {Qt::Key_End, {}, "End"},
                        {Qt::Key_PageDown, {}, "PageDown"},  {Qt::Key_PageUp, {}, "PageUp"},
                        {Qt::Key_Down, Qt::ShiftModifier, "Shift+Down"}, {Qt::Key_Delete, {}, "Delete"},
                        {Qt::Key_Backspace, {}, "Backspace"}, {Qt::Key_Escape, {}, "Escape"}};
    for (const Key& k : keys) {
      // Taken anew for each key, so that one key that does change something is named alone and
      // doesn't make the later ones fail as well.
      const PanelState before = state();
      // Looked up for each key because the keyboard sends input to whatever has the focus at that
      // moment.
      QWidget* target = QApplication::focusWidget();
      ASSERT_NE(target, nullptr) << when;
      QTest::keyClick(target, k.key, k.modifiers);
      EXPECT_EQ(state(), before) << when << ": " << k.name;
    }
  }
};

TEST_F(PanelKeys, KeysTypedIntoTheControlPanelChangeNothing) {
  typeEveryKey("at start-up");
  EXPECT_EQ(cp().Tests->ListIndex(), -1);

  // A click on the mode that is on leaves the focus where it was; keys then choose no other mode.
  QWidget* focus = cp().focusWidget();
  QTest::mouseClick(cp().MySee, Qt::LeftButton);
  EXPECT_EQ(cp().focusWidget(), focus);
  typeEveryKey("after a click on a mode");

  clickRow(1);
  EXPECT_EQ(cp().TestSelected->Text(), QStringLiteral("Alpha"));  // a click still selects
  EXPECT_EQ(QApplication::focusWidget(), cp().TestSelected);
  typeEveryKey("after a selection");

  QTest::mouseClick(cp().MyStart, Qt::LeftButton);
  EXPECT_TRUE(cp().MyStop->Default());  // the drill runs
  EXPECT_EQ(QApplication::focusWidget(), cp().TestSelected);  // a click on a button keeps the focus
  // The snapshot now holds a running drill: Stop as the default, the timer mode and the place in
  // the shuffled order. A key must neither stop it nor move it to another question.
  typeEveryKey("during a drill");
  EXPECT_EQ(cp().Tests->ListIndex(), 1);

  QTest::mouseClick(cp().MyStop, Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), cp().TestSelected);
  typeEveryKey("after Stop");
}

TEST_F(PanelKeys, ReturnPressesTheDefaultButtonFromWhicheverControlHasTheFocus) {
  clickRow(0);
  // A key reaches the focused control first, so both the text field and the list have to let
  // Return through to the window.
  for (QWidget* focus : {static_cast<QWidget*>(cp().TestSelected), static_cast<QWidget*>(cp().Tests)}) {
    focus->setFocus();
    // Return starts the drill, which makes Stop the default, so the keypad Enter that follows
    // stops it. The pair leaves the panel as it was, ready for the second control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // Start
    EXPECT_TRUE(cp().MyStop->Default()) << focus->objectName().toStdString();
    EXPECT_EQ(cp().Timer1->Mode(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);  // Stop
    EXPECT_TRUE(cp().MyStart->Default());
    EXPECT_EQ(cp().Timer1->Mode(), 0);
  }
  EXPECT_EQ(cp().Tests->ListIndex(), 0);
}

// The Edit menu's standard commands, and their shortcuts, on the focused control: a read-only
// one ("Selected Test:", the Help text) can be copied from but not changed.
class EditMenu : public ControlPanel {
 protected:
  static void edit(platform::Window& window, const char* item) {
    // The actions carry the names of the menu items as object names. Triggering one runs the same
    // command as choosing it from the menu.
    QAction* action = window.menuBar()->findChild<QAction*>(QString::fromLatin1(item));
    ASSERT_NE(action, nullptr) << item;
    action->trigger();
  }
  static QString clipboard() { return QApplication::clipboard()->text(); }
  static void setClipboard(const QString& text) { QApplication::clipboard()->setText(text); }

  // Every command and key that would change a text, each after Select All.
  template <class Text>
  static void tryToChange(platform::Window& window, QWidget* control, Text text) {
    // text is a function that reads the control anew at each call, which lets one routine serve a
    // single-line field and a text area alike.
    const QString before = text();
    // An empty text couldn't show a cut or a clear, so the checks below would pass without meaning
    // anything.
    ASSERT_FALSE(before.isEmpty());
    control->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The Edit commands act on the focused control; with the focus elsewhere they would leave this
    // text alone for the wrong reason.
    ASSERT_EQ(QApplication::focusWidget(), control);
    // Differs from the text under test, so a paste that got through would be seen.
    setClipboard(QStringLiteral("Alpha"));
    for (const char* item : {"EditCut", "EditPaste", "EditClear", "EditUndo"}) {
      // With everything selected, a cut, paste or clear that worked would replace or remove the
      // whole text and couldn't go unnoticed.
      edit(window, "EditSelectAll");
      edit(window, item);
      EXPECT_EQ(text(), before) << item;
    }
    struct Key {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      const char* name;
    };
    const Key keys[] = {{Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
                        {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"},
                        {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
                        {Qt::Key_Delete, {}, "Delete"},
                        {Qt::Key_Backspace, {}, "Backspace"},
                        {Qt::Key_X, {}, "x"}};
    // The same attempts from the keyboard. The plain "x" at the end stands for typing over the
    // selection.
    for (const Key& k : keys) {
      QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(control, k.key, k.modifiers);
      EXPECT_EQ(text(), before) << k.name;
    }
    // Copy and Select All still work, from the menu and from the keyboard.
    setClipboard(QString());
    edit(window, "EditSelectAll");
    edit(window, "EditCopy");
    EXPECT_EQ(clipboard(), before);
    // Emptied again, or the second comparison could pass on the text that the menu command had
    // copied.
    setClipboard(QString());
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(control, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard(), before);
  }
};

TEST_F(EditMenu, SelectedTestCanBeCopiedButNotChanged) {
  // "Alpha" is also what tryToChange puts on the clipboard, so a paste that got through would
  // leave the field naming another test in the index.
  config.write(QStringLiteral("testindex.txt"), "U.S. Capitals\nAlpha\nBeta\n");
  config.write(QStringLiteral("Beta.txt"), "Beta question\tBeta answer\n");
  startApp();
  cp().Tests->SetListIndex(2);
  tryToChange(cp(), cp().TestSelected, [this] { return cp().TestSelected->Text(); });
  EXPECT_EQ(cp().TestSelected->Text(), QStringLiteral("Beta"));
  // Start drills the test it names.
  cp().MyStart->Push();
  EXPECT_TRUE(fake.messages.shown.isEmpty());
  EXPECT_EQ(cp().Timer1->Mode(), 2);
  // Beta.txt holds a single set, so the first question is known in spite of the shuffle.
  EXPECT_EQ(Module1::get().TheText, QStringLiteral("Beta question"));
}

TEST_F(EditMenu, HelpTextCanBeCopiedButNotChanged) {
  startApp();
  Help& help = Help::instance();
  // The window has to be shown, since tryToChange waits for it to become active before it relies
  // on the focus.
  help.Show();
  tryToChange(help, help.TextArea1, [&] { return help.TextArea1->Text(); });
}

// The counterpart to the two tests above: the same commands must keep working where a text may be
// edited, so blocking them for the whole program would fail here.
TEST_F(EditMenu, EditableControlsAreEditedAsBefore) {
  config.write(QStringLiteral("testindex.txt"), "U.S. Capitals\n");
  startApp();
  ASSERT_TRUE(app->handleMenuItem(QStringLiteral("MaintenanceShowMaintenance")));
  Maintenance& m = Maintenance::instance();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m));

  m.TestName->setFocus();
  QTest::keyClicks(m.TestName, QStringLiteral("Birds"));
  edit(m, "EditSelectAll");
  edit(m, "EditCut");
  EXPECT_EQ(m.TestName->Text(), QString());
  EXPECT_EQ(clipboard(), QStringLiteral("Birds"));
  edit(m, "EditPaste");
  EXPECT_EQ(m.TestName->Text(), QStringLiteral("Birds"));
  edit(m, "EditSelectAll");
  // Clear removes the text but, unlike Cut, leaves the clipboard alone. "Birds" from the Cut above
  // is still there after two Clears, and the last paste into QField depends on it.
  edit(m, "EditClear");
  EXPECT_EQ(m.TestName->Text(), QString());

  m.QField->setFocus();
  QTest::keyClicks(m.QField, QStringLiteral("Which bird is red?"));
  edit(m, "EditSelectAll");
  edit(m, "EditClear");
  EXPECT_EQ(m.QField->Text(), QString());
  QTest::keyClick(m.QField, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(m.QField->Text(), QStringLiteral("Birds"));
}

TEST_F(ControlPanel, MenuBar1IsSharedAndItsCommandsAreBoundByName) {
  startApp();
  MenuBar1& bar = MenuBar1::instance();
  EXPECT_EQ(&bar, &MenuBar1::instance());
  EXPECT_EQ(app->menuBar(), &bar);
  // ASSERT and not EXPECT, because the next line reads children()[4] and needs all five menus to
  // be there.
  ASSERT_EQ(bar.children().size(), 5u);
  EXPECT_EQ(bar.children()[4]->Text, QStringLiteral("Help "));
  EXPECT_EQ(bar.Child(QStringLiteral("CheckforUpdateMenu"))->Kind, platform::MenuItemKind::AppleMenu);
  EXPECT_EQ(bar.Child(QStringLiteral("EditMenu"))->children().size(), 8u);

  // The Control Panel shows it with Ctrl shortcuts.
  QAction* print = cp().menuBar()->findChild<QAction*>(QStringLiteral("FilePrint"));
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
  EXPECT_EQ(print->text(), QStringLiteral("Print Help"));

  // The handlers' results tell the platform whether the command was handled.
  const std::pair<const char*, bool> results[] = {{"CheckforUpdateCheckNow", false}, {"HelpShow", false},
                                                  {"FilePrint", true}, {"MaintenanceShowMaintenance", true},
                                                  {"CheckforUpdateAbout", true}};
  for (const auto& [name, handled] : results) EXPECT_EQ(app->handleMenuItem(QString::fromLatin1(name)), handled) << name;
  // EditCopy does its work when its action is triggered on a focused control; asked for by name
  // here, it is reported as not handled.
  EXPECT_FALSE(app->handleMenuItem(QStringLiteral("EditCopy")));
}

TEST_F(ControlPanel, ShowMaintenancePushesStop) {
  startApp();
  // Sets up two signs of a running drill by hand. The command is then triggered through the menu's
  // action, so its binding by name is covered along with what it does.
  cp().Timer1->SetMode(2);
  cp().GroupBox1->SetEnabled(false);
  QAction* item = cp().menuBar()->findChild<QAction*>(QStringLiteral("MaintenanceShowMaintenance"));
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_EQ(cp().Timer1->Mode(), 0);
  EXPECT_TRUE(cp().GroupBox1->Enabled());
}

TEST_F(ControlPanel, QuitOfMenuBar2GoesThroughTheControlPanelsClose) {
  startApp();
  cp().MoveTo(40, 50);
  // Lets the move reach the preferences before quitting; the last check expects 40,50 in the saved
  // file.
  processEvents(20);
  MenuBar2& bar2 = MenuBar2::instance();
  EXPECT_EQ(bar2.Child(QStringLiteral("FileMenu"))->Child(QStringLiteral("FileQuit"))->Kind,
            platform::MenuItemKind::Quit);
  // Any window that shows MenuBar2 quits through it.
  platform::Window* probe = &cp();
  // Puts MenuBar2 in the place of the panel's own bar. The search for FileQuit has to come after
  // this, when its action is in the window's menu bar.
  bar2.installInto(*probe);
  QAction* quit = probe->menuBar()->findChild<QAction*>(QStringLiteral("FileQuit"));
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(quit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
  quit->trigger();
  // The window is gone once Quit has run, so probe and the action must not be used from here on.
  EXPECT_TRUE(app->isQuitting());
  EXPECT_EQ(Window1::existing(), nullptr);
  // The position and the mode are both in the file, as after closing the window by hand, so Quit
  // doesn't bypass the save.
  EXPECT_EQ(config.read(QStringLiteral("quizmere.txt")), QByteArray("#Window1Position 40,50\n#MyMode See\n"));
}

}  // namespace
