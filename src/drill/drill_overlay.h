// MyOverlayWindowMBS: the overlay window on which the drill shows Module1::TheText.
#pragma once

#include "platform/overlay_window.h"

class MyOverlayWindowMBS final : public platform::OverlayWindow {
 public:
  /// Redraws the window with the current Module1::TheText.
  void drawwindow();

 protected:
  void Event_WindowBoundsChanged() override;
};
