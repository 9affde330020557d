// Module1: the drill state shared by the Control Panel, the drill and the overlay renderer.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/services.h"

class MyOverlayWindowMBS;

namespace platform {
class DrawingContext;
}

// The App makes the one of the run when it starts and lets it go when it ends, the overlay window
// and the speech channel with it; a test of the drill's parts without an App makes its own. The
// code reaches it through get().
class Module1 final {
 public:
  Module1();
  ~Module1();
  Module1(const Module1&) = delete;
  Module1& operator=(const Module1&) = delete;

  /// The drill state of the run: the one made last.
  static Module1& get();

  /// The speech object.
  platform::SpeechSystem* sp = nullptr;
  /// The default voice; nothing when the system has none.
  std::unique_ptr<platform::Voice> vo;
  /// The speech channel on the default voice; nothing when there is no voice or it gives none.
  std::unique_ptr<platform::SpeechChannel> sc;

  std::int32_t UserScreenWidth = 0;
  std::int32_t UserScreenHeight = 0;
  /// The overlay's font-size factor: the available width divided by 340, made whole.
  std::int32_t Scale = 0;

  /// The overlay window, kept for the whole run.
  std::unique_ptr<MyOverlayWindowMBS> w;

  /// The drill order: a permutation of the row numbers of Window1.Tests2.
  std::vector<std::int32_t> PointerArray;
  /// The drill order's last index.
  std::int32_t PointerCount = 0;
  /// The current position in the drill order.
  std::int32_t Pointer = 0;
  /// What the overlay shows and the drill speaks.
  QString TheText;

  /// The overlay window's drawing context as the last drawing fetched it.
  platform::DrawingContext* CT = nullptr;

  /// Makes sure the data folder exists, with a first test index when it is new.
  static void CheckFolder();

 private:
  static inline Module1* current_ = nullptr;
};
