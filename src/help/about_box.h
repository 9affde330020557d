// AboutBox: the product's name, the running version, the credits, and the ways to the author.
#pragma once

#include <memory>

#include "platform/controls.h"
#include "platform/window.h"

namespace Ui {
class AboutBoxForm;
}

class AboutBox final : public platform::WindowOf<AboutBox> {
  Q_OBJECT

 public:
  AboutBox();
  ~AboutBox() override;

  platform::PushButton* PushButton1 = nullptr;
  platform::PushButton* PushButton2 = nullptr;
  platform::Label* StaticText2 = nullptr;
  platform::Label* StaticText1 = nullptr;
  platform::Label* StaticText3 = nullptr;
  platform::Label* StaticText4 = nullptr;

  void PushButton1_Action();
  void PushButton2_Action();
  void StaticText4_Open();

 private:
  std::unique_ptr<Ui::AboutBoxForm> ui_;
};
