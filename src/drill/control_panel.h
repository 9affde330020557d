// Window1: the Control Panel, the program's main window.
#pragma once

#include <QStringList>

#include "platform/controls.h"
#include "platform/window.h"
#include "ui_control_panel.h"

// Its controls are those of its form, resources/ui/control_panel.ui; the hidden tables and the
// timers are its own.
class Window1 final : public platform::WindowOf<Window1>, public Ui::ControlPanelForm {
  Q_OBJECT

 public:
  Window1();

  platform::Table Tests2{2};  // hidden: the selected test's Q/A sets
  platform::Table DefaultTest{2};  // hidden: the default test's Q/A sets
  platform::Timer* Timer1 = nullptr;
  platform::Timer* WaitTimer = nullptr;

  void getIndex();
  void getFileData();

  void Tests_Open();
  void Tests_Change();
  void MySee_Action();
  void MyHear_Action();
  void SeeHear_Action();
  void MyStart_Action();
  void MyStop_Action();
  void Timer1_Action();
  void WaitTimer_Action();

  /// The Maintenance window's list of tests, handed over as it closes: the list shows these
  /// names, none selected, and no test is chosen.
  void takeTestList(const QStringList& names);

 protected:
  void Event_Open() override;
  void Event_Close() override;
  void Event_Moved() override;
  bool Event_KeyDown(const QString& key) override;
};
