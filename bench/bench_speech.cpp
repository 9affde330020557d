// Speech: from Speak to the first sound in the audio output's hands, for the drill's first
// question. The audio output is a PulseAudio null sink that the benchmark starts for itself.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "platform/pcm_source.h"
#include "platform/speech_engine.h"
#include "platform/speech_player.h"
#include "support/null_sink.h"

namespace {

const QString kQuestion = QStringLiteral("What city is the capital of Alabama?");

// Started before anything asks Qt for its audio devices, so that Qt connects to it.
testsupport::NullSinkServer& nullSink() {
  static testsupport::NullSinkServer server;
  static const bool pointed = [] {
    if (server.running()) server.becomeDefaultForThisProcess();
    return true;
  }();
  (void)pointed;
  return server;
}

// Runs the event loop, asleep between events, until done() holds; false after ten seconds.
// (processEvents with a time limit ignores WaitForMoreEvents: looping on it would spin.)
template <typename Done>
bool runEventsUntil(Done done) {
  QElapsedTimer waited;
  waited.start();
  QTimer deadline;  // wakes the loop now and then to look at the time
  deadline.start(100);
  while (!done()) {
    if (waited.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

void BM_SpeakToFirstPcmInTheAudioOutput(benchmark::State& state) {
  if (!nullSink().running()) {
    state.SkipWithError(("no PulseAudio null sink: " + nullSink().whyNot()).toStdString().c_str());
    return;
  }
  auto engine = platform::SpeechEngine::shared();
  platform::SpeechPlayer player(engine);
  bool handedOver = false;
  QObject::connect(&player, &platform::SpeechPlayer::firstPcmHandedOver, [&] { handedOver = true; });
  for (auto _ : state) {
    handedOver = false;
    QElapsedTimer clock;
    clock.start();
    if (!player.speak(kQuestion)) {
      state.SkipWithError("the player took no text");
      return;
    }
    if (!runEventsUntil([&] { return handedOver; })) {
      state.SkipWithError("no sound reached the audio output");
      return;
    }
    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    player.stopNow();
  }
}
BENCHMARK(BM_SpeakToFirstPcmInTheAudioOutput)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// Speaking a long text (a test line of some 1 MB): how much sound is held and made ahead of what
// is heard while it plays for three seconds. The whole text would be some 20 hours of sound.
void BM_SpeakALongText(benchmark::State& state) {
  if (!nullSink().running()) {
    state.SkipWithError(("no PulseAudio null sink: " + nullSink().whyNot()).toStdString().c_str());
    return;
  }
  QString text;
  text.reserve(1'000'000);
  for (int i = 0; text.size() < 1'000'000; ++i)
    text += QStringLiteral("The capital of state number %1 is a city with a long and curious history. ").arg(i);
  auto engine = platform::SpeechEngine::shared();
  const double rate = engine->sampleRate();
  for (auto _ : state) {
    platform::SpeechPlayer player(engine);
    if (!player.speak(text)) {
      state.SkipWithError("the player took no text");
      return;
    }
    qint64 mostAhead = 0;
    qint64 mostHeld = 0;
    QElapsedTimer playing;
    playing.start();
    runEventsUntil([&] {
      if (player.source() != nullptr) {
        mostAhead = std::max(mostAhead, player.source()->synthesizedSamples() - player.heardSamples());
        mostHeld = std::max(mostHeld, player.source()->heldBytes());
      }
      return playing.elapsed() >= 3000;
    });
    state.SetIterationTime(double(playing.nsecsElapsed()) / 1e9);
    state.counters["heard_s"] = double(player.heardSamples()) / rate;
    state.counters["most_ahead_s"] = double(mostAhead) / rate;
    state.counters["most_held_KB"] = double(mostHeld) / 1024;
    player.stopNow();
  }
}
BENCHMARK(BM_SpeakALongText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The synthesizer's share: from the request to the first sound on the event loop's thread.
void BM_SynthesizeToFirstPiece(benchmark::State& state) {
  auto engine = platform::SpeechEngine::shared();
  bool arrived = false;
  std::shared_ptr<platform::SynthesisJob> job;
  QObject context;
  QObject::connect(engine.get(), &platform::SpeechEngine::pcmReady, &context,
                   [&](quint64 id, const QByteArray&, const QList<qint64>&, bool) {
                     if (job && id == job->id()) arrived = true;
                   });
  for (auto _ : state) {
    arrived = false;
    QElapsedTimer clock;
    clock.start();
    job = engine->synthesize(kQuestion);
    if (!runEventsUntil([&] { return arrived; })) {
      state.SkipWithError("no sound came from the synthesizer");
      return;
    }
    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    job->cancel();
  }
}
BENCHMARK(BM_SynthesizeToFirstPiece)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SynthesizeWholeQuestion(benchmark::State& state) {
  auto engine = platform::SpeechEngine::shared();
  for (auto _ : state) benchmark::DoNotOptimize(engine->synthesizeNow(kQuestion).pcm.size());
}
BENCHMARK(BM_SynthesizeWholeQuestion)->Unit(benchmark::kMillisecond);

}  // namespace
