// The global key state behind platform::Keyboard.
#pragma once

#include <memory>

#include "platform/services.h"

namespace platform {

// Mac virtual key codes of the arrow keys, the numbers the drill asks about.
inline constexpr int kKeyLeft = 123;
inline constexpr int kKeyRight = 124;
inline constexpr int kKeyDown = 125;
inline constexpr int kKeyUp = 126;

/// The best key state this desktop offers.
std::unique_ptr<Keyboard> makeSystemKeyboard();

/// The X server's key state, whichever window has the focus; nothing when no X display opens.
std::unique_ptr<Keyboard> makeX11Keyboard();

/// The keys that the program's own windows have seen go down and not yet up.
std::unique_ptr<Keyboard> makeSeenKeysKeyboard();

}  // namespace platform
