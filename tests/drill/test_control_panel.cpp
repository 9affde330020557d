#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <algorithm>

#include "app/menu_bars.h"
#include "drill/module1.h"
#include "data/preferences.h"
#include "drill/control_panel.h"
#include "support/app_fixture.h"

namespace {

class ControlPanel : public AppTest {
 protected:
  Window1& cp() { return Window1::instance(); }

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
  EXPECT_EQ(config.read(QStringLiteral("testindex.txt")), QByteArray("U.S. Capitals"));
  ASSERT_NE(Window1::existing(), nullptr);
  EXPECT_EQ(cp().windowTitle(), QStringLiteral("Quizmere Control Panel"));
  EXPECT_EQ(cp().centralWidget()->size(), QSize(239, 208));
  EXPECT_EQ(cp().Tests->ListCount(), 1);
  EXPECT_EQ(cp().Tests->Cell(0, 0), QStringLiteral("U.S. Capitals"));
  EXPECT_EQ(cp().Tests->ListIndex(), -1);
  EXPECT_TRUE(cp().TestSelected->Text().isEmpty());
  EXPECT_EQ(cp().Tests2.ListCount(), 0);
  EXPECT_FALSE(cp().InUse->Visible());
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
  config.write(QStringLiteral("quizmere.txt"), "#MyMode Hear\n");
  startApp();
  EXPECT_EQ(fake.messages.shown, QStringList{QStringLiteral("There is no Test Index file!")});
  EXPECT_EQ(cp().Tests->ListCount(), 0);
  EXPECT_FALSE(config.exists(QStringLiteral("testindex.txt")));
  EXPECT_TRUE(cp().MyHear->Value());
}

TEST_F(ControlPanel, FirstRowIsTheDefaultTestByPlaceWhateverItSays) {
  config.write(QStringLiteral("testindex.txt"), "Something Else\nMine\n");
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
  config.write(QStringLiteral("testindex.txt"), "U.S. Capitals\nMine\nU.S. Capitals\n");
  QByteArray mine;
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
  EXPECT_EQ(Module1::get().PointerCount, 49);
}

TEST_F(ControlPanel, ModeButtonsAndSavedModes) {
  struct Row {
    const char* saved;
    const char* on;
  };
  const Row rows[] = {{"See", "See"}, {"hear", "Hear"}, {"SEEHEAR", "Both"}, {"", "See"}, {"Hear ", "See"}};
  for (const Row& row : rows) {
    config.write(QStringLiteral("quizmere.txt"), "#MyMode " + QByteArray(row.saved) + "\n");
    config.write(QStringLiteral("testindex.txt"), "U.S. Capitals");
    startApp();
    QString on;
    for (platform::RadioButton* b : {cp().MySee, cp().MyHear, cp().SeeHear})
      if (b->Value()) on = b->text();
    EXPECT_EQ(on, QString::fromUtf8(row.on)) << row.saved;
    EXPECT_EQ(prefModule::get().MyMode, QString::fromUtf8(row.saved));  // kept until a button is clicked
    closeAllWindows();
    app.reset();
  }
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
  cp().MoveTo(210, 333);
  processEvents(50);
  cp().MyHear->click();
  EXPECT_EQ(prefModule::get().Window1Top, 210);
  EXPECT_EQ(prefModule::get().Window1Left, 333);
  cp().close();
  EXPECT_TRUE(app->isQuitting());
  EXPECT_EQ(Window1::existing(), nullptr);
  EXPECT_EQ(config.read(QStringLiteral("quizmere.txt")), QByteArray("#Window1Position 210,333\n#MyMode Hear\n"));
}

TEST_F(ControlPanel, SwallowsEveryKeyButReturnPressesTheDefaultButton) {
  startApp();
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(&cp(), &letter);
  EXPECT_TRUE(letter.isAccepted());
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(&cp(), &down);
  EXPECT_TRUE(down.isAccepted());

  EXPECT_EQ(cp().defaultButton(), cp().MyStart);
  cp().MyStart->SetDefault(false);
  cp().MyStop->SetDefault(true);
  EXPECT_EQ(cp().defaultButton(), cp().MyStop);
  cp().Timer1->SetMode(2);
  QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&cp(), &ret);
  EXPECT_EQ(cp().Timer1->Mode(), 0);  // Stop ran
}

TEST_F(ControlPanel, MenuBar1IsSharedAndItsCommandsAreBoundByName) {
  startApp();
  MenuBar1& bar = MenuBar1::instance();
  EXPECT_EQ(&bar, &MenuBar1::instance());
  EXPECT_EQ(app->menuBar(), &bar);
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
  EXPECT_FALSE(app->handleMenuItem(QStringLiteral("EditCopy")));
}

TEST_F(ControlPanel, ShowMaintenancePushesStop) {
  startApp();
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
  processEvents(20);
  MenuBar2& bar2 = MenuBar2::instance();
  EXPECT_EQ(bar2.Child(QStringLiteral("FileMenu"))->Child(QStringLiteral("FileQuit"))->Kind,
            platform::MenuItemKind::Quit);
  // Any window that shows MenuBar2 quits through it.
  platform::Window* probe = &cp();
  bar2.installInto(*probe);
  QAction* quit = probe->menuBar()->findChild<QAction*>(QStringLiteral("FileQuit"));
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(quit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
  quit->trigger();
  EXPECT_TRUE(app->isQuitting());
  EXPECT_EQ(Window1::existing(), nullptr);
  EXPECT_EQ(config.read(QStringLiteral("quizmere.txt")), QByteArray("#Window1Position 40,50\n#MyMode See\n"));
}

}  // namespace
