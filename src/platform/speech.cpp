#include "platform/speech.h"

namespace platform {
namespace {

// Placeholder until the synthesizer lands: no speech on this computer.
class NoSpeech final : public SpeechSystem {
 public:
  bool Available() override { return false; }
  std::unique_ptr<Voice> DefaultVoice() override { return nullptr; }
  void Speak(const QString&, bool) override {}
};

}  // namespace

std::unique_ptr<SpeechSystem> makeSystemSpeech() { return std::make_unique<NoSpeech>(); }

}  // namespace platform
