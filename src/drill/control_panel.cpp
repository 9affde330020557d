#include "drill/control_panel.h"

#include "core/menu_bars.h"
#include "core/module1.h"
#include "core/preferences.h"
#include "core/test_store.h"
#include "platform/application.h"
#include "platform/shuffle.h"
#include "platform/text_functions.h"
#include "ui_control_panel.h"

Window1::Window1() : ui_(std::make_unique<Ui::ControlPanelForm>()) {
  auto* content = new QWidget(this);
  ui_->setupUi(content);
  applySettings(content, {.title = QStringLiteral("Quizmere Control Panel"),
                          .contentSize = QSize(239, 208),
                          .minimizeButton = true,
                          .visibleAtCreation = true,
                          .dialogFrame = false,
                          .menuBar = &MenuBar1::instance(),
                          .keysToWindowFirst = true});

  Tests = ui_->Tests;
  GroupBox1 = ui_->GroupBox1;
  MySee = ui_->MySee;
  MyHear = ui_->MyHear;
  SeeHear = ui_->SeeHear;
  MyStart = ui_->MyStart;
  MyStop = ui_->MyStop;
  StaticText1 = ui_->StaticText1;
  StaticText2 = ui_->StaticText2;
  test_store::fillDefaultTest(DefaultTest);
  StaticText3 = ui_->StaticText3;
  Timer1 = new platform::Timer(100, 2, this);
  StaticText4 = ui_->StaticText4;
  TestSelected = ui_->TestSelected;
  WaitTimer = new platform::Timer(1000, 0, this);
  InUse = ui_->InUse;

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

Window1::~Window1() = default;

void Window1::getIndex() { test_store::readTestIndex(*Tests, platform::Application::current().messages()); }

void Window1::getFileData() {
  const QString name = Tests->Cell(Tests->ListIndex(), 0);
  test_store::readTestFile(name, Tests2);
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
  Module1::PointerCount = Tests2.ListCount() - 1;
  Module1::PointerArray.resize(static_cast<size_t>(Module1::PointerCount + 1));
  for (std::int32_t i = 0; i <= Module1::PointerCount; ++i) Module1::PointerArray[static_cast<size_t>(i)] = i;
  platform::Shuffle(Module1::PointerArray);
  TestSelected->SetText(name);
  // Off the list, so that arrow keys held in a drill do not move its selection.
  TestSelected->setFocus();
}

void Window1::MySee_Action() { prefModule::MyMode = QStringLiteral("See"); }
void Window1::MyHear_Action() { prefModule::MyMode = QStringLiteral("Hear"); }
void Window1::SeeHear_Action() { prefModule::MyMode = QStringLiteral("SeeHear"); }

void Window1::Event_Open() {
  MoveTo(prefModule::Window1Top, prefModule::Window1Left);
  if (platform::sameText(prefModule::MyMode, QLatin1String("See")))
    MySee->SetValue(true);
  else if (platform::sameText(prefModule::MyMode, QLatin1String("Hear")))
    MyHear->SetValue(true);
  else if (platform::sameText(prefModule::MyMode, QLatin1String("SeeHear")))
    SeeHear->SetValue(true);
}

void Window1::Event_Close() {
  prefModule::savePrefs();
  platform::Application::current().Quit(0);
}

void Window1::Event_Moved() {
  prefModule::Window1Top = Top();
  prefModule::Window1Left = Left();
}

// Stepping reads the arrow keys' state, not key events: every key typed into the window is
// swallowed before a control sees it, so no arrow key or letter moves the list's selection, a
// mode button or the focus. Return has pressed the default button by then.
bool Window1::Event_KeyDown(const QString&) { return true; }
