// The system's speech synthesizer behind platform::SpeechSystem.
#pragma once

#include <memory>

#include "platform/services.h"

namespace platform {

class SpeechEngine;

/// The speech synthesizer of this computer.
std::unique_ptr<SpeechSystem> makeSystemSpeech();

/// Speech on the given engine (tests give one that found no data).
std::unique_ptr<SpeechSystem> makeSpeechOn(std::shared_ptr<SpeechEngine> engine);

}  // namespace platform
