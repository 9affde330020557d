// selfTest: the Self Test window, which shows the running version and starts an update check.
#pragma once

#include <memory>

#include "platform/controls.h"
#include "platform/window.h"

namespace Ui {
class SelfTestForm;
}

class selfTest final : public platform::WindowOf<selfTest> {
  Q_OBJECT

 public:
  selfTest();
  ~selfTest() override;

  platform::Label* StaticText1 = nullptr;
  platform::Label* StaticText2 = nullptr;
  platform::PushButton* PushButton1 = nullptr;

  void StaticText2_Open();
  void PushButton1_Action();

 private:
  std::unique_ptr<Ui::SelfTestForm> ui_;
};
