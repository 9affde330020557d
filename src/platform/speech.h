// The system's speech synthesizer behind platform::SpeechSystem.
#pragma once

#include <memory>

#include "platform/services.h"

namespace platform {

/// The speech synthesizer of this computer.
std::unique_ptr<SpeechSystem> makeSystemSpeech();

}  // namespace platform
