// The real implementations of the test seam, on Qt widgets and the desktop.
#pragma once

#include <memory>

#include "platform/services.h"

namespace platform {

/// The message boxes on Qt widgets, each sized to fit into the screen that `screen` describes.
std::unique_ptr<MessageBoxes> makeQtMessageBoxes(ScreenInfo& screen);

class QtServices final {
 public:
  QtServices();
  ~QtServices();
  QtServices(const QtServices&) = delete;
  QtServices& operator=(const QtServices&) = delete;

  Services services() const;

 private:
  std::unique_ptr<ScreenInfo> screen_;  // first: the message boxes fit themselves to it
  std::unique_ptr<MessageBoxes> messages_;
  std::unique_ptr<FileDialogs> fileDialogs_;
  std::unique_ptr<PrintDialogs> printDialogs_;
  std::unique_ptr<Keyboard> keyboard_;
  std::unique_ptr<UrlOpener> urls_;
  std::unique_ptr<Beeper> beeper_;
  std::unique_ptr<SpeechSystem> speech_;
  std::unique_ptr<Clock> clock_;
};

}  // namespace platform
