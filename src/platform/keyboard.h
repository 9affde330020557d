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

}  // namespace platform
