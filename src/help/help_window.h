// Help: the window that holds the help text, with the Help window's own menu bar.
#pragma once

#include "platform/controls.h"
#include "platform/window.h"
#include "ui_help_window.h"

// Its controls are those of its form, resources/ui/help_window.ui.
class Help final : public platform::WindowOf<Help>, public Ui::HelpForm {
  Q_OBJECT

 public:
  Help();
};
