// selfTest: the Self Test window, which shows the running version and starts an update check.
#pragma once

#include "platform/controls.h"
#include "platform/window.h"
#include "ui_self_test.h"

// Its controls are those of its form, resources/ui/self_test.ui.
class selfTest final : public platform::WindowOf<selfTest>, public Ui::SelfTestForm {
  Q_OBJECT

 public:
  selfTest();

  void StaticText2_Open();
  void PushButton1_Action();
};
