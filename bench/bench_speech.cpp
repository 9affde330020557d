// Speech: from Speak to the first sound in the audio output's hands, for the drill's first
// question. The audio output is a PulseAudio null sink that the benchmark starts for itself.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>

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
