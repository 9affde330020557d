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

namespace Module1 {

/// The speech object.
inline platform::SpeechSystem* sp = nullptr;
/// The default voice; nothing when the system has none.
inline std::unique_ptr<platform::Voice> vo;
/// The speech channel on the default voice; nothing when there is no voice or it gives none.
inline std::unique_ptr<platform::SpeechChannel> sc;

inline std::int32_t UserScreenWidth = 0;
inline std::int32_t UserScreenHeight = 0;
/// The overlay's font-size factor: the available width divided by 340, made whole.
inline std::int32_t Scale = 0;

/// The overlay window, kept for the whole run.
extern std::unique_ptr<MyOverlayWindowMBS> w;

/// The drill order: a permutation of the row numbers of Window1.Tests2.
inline std::vector<std::int32_t> PointerArray;
/// The drill order's last index.
inline std::int32_t PointerCount = 0;
/// The current position in the drill order.
inline std::int32_t Pointer = 0;
/// What the overlay shows and the drill speaks.
inline QString TheText;

/// The overlay window's drawing context as the last drawing fetched it.
inline platform::DrawingContext* CT = nullptr;

/// Makes sure the data folder exists, with a first test index when it is new.
void CheckFolder();

/// Back to the values of program start (tests).
void reset();

}  // namespace Module1
