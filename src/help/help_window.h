// Help: the window that holds the help text, with the Help window's own menu bar.
#pragma once

#include <memory>

#include "platform/controls.h"
#include "platform/window.h"

namespace Ui {
class HelpForm;
}

class Help final : public platform::WindowOf<Help> {
  Q_OBJECT

 public:
  Help();
  ~Help() override;

  platform::TextArea* TextArea1 = nullptr;

 private:
  std::unique_ptr<Ui::HelpForm> ui_;
};
