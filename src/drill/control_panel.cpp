#include "drill/control_panel.h"

#include "data/preferences.h"
#include "data/stored_tests.h"
#include "drill/module1.h"
#include "platform/application.h"
#include "platform/shuffle.h"
#include "platform/text_functions.h"

Window1::Window1() {
  auto* content = new QWidget(this);
  setupUi(content);
  applySettings(content, {.title = QStringLiteral("Quizmere Control Panel"),
                          .contentSize = QSize(239, 208),
                          .minimizeButton = true,
                          .visibleAtCreation = true,
                          .dialogFrame = false,
                          .menuBar = nullptr,
                          .keysToWindowFirst = true});

  stored_tests::fillDefaultTest(DefaultTest);
  Timer1 = new platform::Timer(100, 2, this);
  WaitTimer = new platform::Timer(1000, 0, this);

  MyStart->SetDefault(true);
  InUse->SetVisible(false);

  Tests->onChange([this] { Tests_Change(); });
  MySee->onAction([this] { MySee_Action(); });
  MyHear->onAction([this] { MyHear_Action(); });
  SeeHear->onAction([this] { SeeHear_Action(); });
  MyStart->onAction([this] { MyStart_Action(); });
  MyStop->onAction([this] { MyStop_Action(); });
  Timer1->onAction([this] { Timer1_Action(); });
  WaitTimer->onAction([this] { WaitTimer_Action(); });

  Tests_Open();
}

void Window1::getIndex() { stored_tests::readTestIndex(*Tests, platform::Application::current().messages()); }

void Window1::getFileData() {
  const QString name = Tests->Cell(Tests->ListIndex(), 0);
  stored_tests::readTestFile(name, Tests2);
}

void Window1::Tests_Open() { getIndex(); }

void Window1::Tests_Change() {
  MyStop->Push();
  const int row = Tests->ListIndex();
  if (row == -1) {
    TestSelected->SetText(QString());
    TestSelected->repaint();
    return;
  }
  const QString name = Tests->Cell(row, 0);
  if (row == 0) {
    // The first row is the default test by its place, whatever it says.
    Tests2.DeleteAllRows();
    for (int i = 0; i < DefaultTest.ListCount(); ++i) {
      Tests2.AddRow(DefaultTest.Cell(i, 0));
      Tests2.SetCell(Tests2.LastIndex(), 1, DefaultTest.Cell(i, 1));
    }
  } else {
    getFileData();
  }
  Module1::get().PointerCount = Tests2.ListCount() - 1;
  Module1::get().PointerArray.resize(static_cast<size_t>(Module1::get().PointerCount + 1));
  for (std::int32_t i = 0; i <= Module1::get().PointerCount; ++i)
    Module1::get().PointerArray[static_cast<size_t>(i)] = i;
  platform::Shuffle(Module1::get().PointerArray);
  TestSelected->SetText(name);
  // Off the list, so that arrow keys held in a drill do not move its selection.
  TestSelected->setFocus();
}

void Window1::takeTestList(const QStringList& names) {
  Tests->DeleteAllRows();
  for (const QString& name : names) Tests->AddRow(name);
  Tests->SetListIndex(-1);
  TestSelected->SetText(QString());
}

void Window1::MySee_Action() { prefModule::get().MyMode = QStringLiteral("See"); }
void Window1::MyHear_Action() { prefModule::get().MyMode = QStringLiteral("Hear"); }
void Window1::SeeHear_Action() { prefModule::get().MyMode = QStringLiteral("SeeHear"); }

void Window1::Event_Open() {
  MoveTo(prefModule::get().Window1Top, prefModule::get().Window1Left);
  if (platform::sameText(prefModule::get().MyMode, QLatin1String("See")))
    MySee->SetValue(true);
  else if (platform::sameText(prefModule::get().MyMode, QLatin1String("Hear")))
    MyHear->SetValue(true);
  else if (platform::sameText(prefModule::get().MyMode, QLatin1String("SeeHear")))
    SeeHear->SetValue(true);
}

void Window1::Event_Close() {
  prefModule::get().savePrefs();
  platform::Application::current().Quit(0);
}

void Window1::Event_Moved() {
  prefModule::get().Window1Top = Top();
  prefModule::get().Window1Left = Left();
}

// Stepping reads the arrow keys' state, not key events: every key typed into the window is
// swallowed before a control sees it, so no arrow key or letter moves the list's selection, a
// mode button or the focus. Return has pressed the default button by then.
bool Window1::Event_KeyDown(const QString&) { return true; }
