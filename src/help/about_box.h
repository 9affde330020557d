// AboutBox: the product's name, the running version, the credits, and the ways to the author.
#pragma once

#include "platform/controls.h"
#include "platform/window.h"
#include "ui_about_box.h"

// Its controls are those of its form, resources/ui/about_box.ui.
class AboutBox final : public platform::WindowOf<AboutBox>, public Ui::AboutBoxForm {
  Q_OBJECT

 public:
  AboutBox();

  void PushButton1_Action();
  void PushButton2_Action();
  void StaticText4_Open();
};
