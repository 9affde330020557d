// Window1: the Control Panel, the program's main window.
#pragma once

#include <memory>

#include "platform/controls.h"
#include "platform/window.h"

namespace Ui {
class ControlPanelForm;
}

class Window1 final : public platform::WindowOf<Window1> {
  Q_OBJECT

 public:
  Window1();
  ~Window1() override;

  platform::Listbox* Tests = nullptr;
  platform::GroupBox* GroupBox1 = nullptr;
  platform::RadioButton* MySee = nullptr;
  platform::RadioButton* MyHear = nullptr;
  platform::RadioButton* SeeHear = nullptr;
  platform::PushButton* MyStart = nullptr;
  platform::PushButton* MyStop = nullptr;
  platform::Label* StaticText1 = nullptr;
  platform::Table Tests2{2};  // hidden: the selected test's Q/A sets
  platform::Label* StaticText2 = nullptr;
  platform::Table DefaultTest{2};  // hidden: the default test's Q/A sets
  platform::Label* StaticText3 = nullptr;
  platform::Timer* Timer1 = nullptr;
  platform::Label* StaticText4 = nullptr;
  platform::TextField* TestSelected = nullptr;
  platform::Timer* WaitTimer = nullptr;
  platform::Oval* InUse = nullptr;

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

 protected:
  void Event_Open() override;
  void Event_Close() override;
  void Event_Moved() override;
  bool Event_KeyDown(const QString& key) override;

 private:
  std::unique_ptr<Ui::ControlPanelForm> ui_;
};
