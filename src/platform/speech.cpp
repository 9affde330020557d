#include "platform/speech.h"

#include "platform/speech_engine.h"
#include "platform/speech_player.h"

namespace platform {
namespace {

class EspeakChannel final : public SpeechChannel {
 public:
  explicit EspeakChannel(std::shared_ptr<SpeechEngine> engine) : player_(std::move(engine)) {}
  // A new text replaces the one being spoken, paused or not.
  bool Speak(const QString& text) override { return player_.speak(text); }
  // Nothing being said is a pause already made: taken.
  bool PauseEndOfWord() override {
    player_.pauseEndOfWord();
    return true;
  }

 private:
  SpeechPlayer player_;
};

class EspeakVoice final : public Voice {
 public:
  explicit EspeakVoice(std::shared_ptr<SpeechEngine> engine) : engine_(std::move(engine)) {}
  std::unique_ptr<SpeechChannel> NewChannel() override { return std::make_unique<EspeakChannel>(engine_); }

 private:
  std::shared_ptr<SpeechEngine> engine_;
};

class EspeakSpeech final : public SpeechSystem {
 public:
  explicit EspeakSpeech(std::shared_ptr<SpeechEngine> engine) : engine_(std::move(engine)) {}

  bool Available() override { return engine_->started() && engine_->hadAudioOutput(); }

  // Not waited for here: the voice is set up on the engine's thread while start-up goes on, and
  // a channel whose voice could not be set up takes no text.
  std::unique_ptr<Voice> DefaultVoice() override {
    if (!engine_->started()) return nullptr;
    return std::make_unique<EspeakVoice>(engine_);
  }

  // The speech system's own speech is a player of its own, so that it and the drill's channel
  // never cut each other off.
  void Speak(const QString& text, bool interrupt) override {
    if (!ownSpeech_) ownSpeech_ = std::make_unique<SpeechPlayer>(engine_);
    if (interrupt)
      ownSpeech_->speak(text);
    else
      ownSpeech_->enqueue(text);
  }

 private:
  std::shared_ptr<SpeechEngine> engine_;
  std::unique_ptr<SpeechPlayer> ownSpeech_;
};

}  // namespace

std::unique_ptr<SpeechSystem> makeSystemSpeech() { return makeSpeechOn(SpeechEngine::shared()); }

std::unique_ptr<SpeechSystem> makeSpeechOn(std::shared_ptr<SpeechEngine> engine) {
  return std::make_unique<EspeakSpeech>(std::move(engine));
}

}  // namespace platform
