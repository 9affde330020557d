// The speech synthesizer: espeak-ng on a thread of its own, turning texts into 16-bit mono PCM
// with the sample offsets where words begin and end.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

namespace platform {

class SynthesisWorker;

// A text turned into sound all at once (the engine's in-memory form).
struct Synthesis {
  QByteArray pcm;                   // 16-bit signed mono samples, native byte order
  std::vector<qint64> boundaries;   // sample offsets of word boundaries, increasing; the end included
  qint64 samples() const { return pcm.size() / 2; }
};

// One text being synthesized in the background; cancelling it stops the synthesis soon after.
// A paced job keeps only so much sound ahead: synthesis waits until it is allowed further.
class SynthesisJob final {
 public:
  /// `allowed`: how many samples may be synthesized before the first allowUpTo; -1 for all.
  explicit SynthesisJob(quint64 id, qint64 allowed = -1) : id_(id), allowed_(allowed) {}
  quint64 id() const { return id_; }
  void cancel();
  bool cancelled() const { return cancelled_.load(); }
  /// Lets synthesis go on up to this sample (a paced job only; never back).
  void allowUpTo(qint64 samples);
  /// How far synthesis may go now; -1 when unpaced.
  qint64 allowed() const;
  /// On the engine's thread: waits until the samples made so far are allowed, or the job is
  /// cancelled. False when cancelled.
  bool waitForRoom(qint64 produced);

 private:
  friend class SpeechEngine;
  friend class SynthesisWorker;
  quint64 id_;
  std::atomic<bool> cancelled_{false};
  mutable std::mutex mutex_;
  std::condition_variable room_;
  qint64 allowed_;
  std::atomic<bool> parked_{false};  // waiting on the engine's thread for an allowance
  std::function<void()> wake_;       // tells the engine's thread that it may go on
};

class SpeechEngine final : public QObject {
  Q_OBJECT

 public:
  /// The process's one engine, made on first use. espeak-ng keeps global state, so every channel
  /// shares it; the data folder of the first call counts (empty: espeak-ng's own). espeak-ng
  /// starts on the engine's thread: making the engine does not wait for it.
  static std::shared_ptr<SpeechEngine> shared(const QString& dataFolder = QString());
  ~SpeechEngine() override;

  /// Whether espeak-ng found its data and started; waits for that much of its start.
  bool started() const;
  /// Whether espeak-ng has a default voice; waits until the voice is set up.
  bool hasDefaultVoice() const;
  /// Whether the system had an audio output when the engine started; waits until that is known.
  /// Qt's audio devices are not to be asked on another thread before then.
  bool hadAudioOutput() const;
  int sampleRate() const;

  /// Starts synthesizing the text on the engine's thread and returns at once; the sound comes
  /// in pieces through pcmReady, in order, the last with last set. Nothing comes when not started.
  /// With `ahead` >= 0 the job is paced: it makes that many samples, then waits for allowUpTo.
  std::shared_ptr<SynthesisJob> synthesize(const QString& text, qint64 ahead = -1);
  /// Synthesizes the text to its end and waits for it.
  Synthesis synthesizeNow(const QString& text);

 signals:
  /// A piece of the job's sound with the word boundaries that became known with it.
  void pcmReady(quint64 job, const QByteArray& pcm, const QList<qint64>& boundaries, bool last);

 private:
  struct Start {
    bool started = false;
    int sampleRate = 22050;
  };
  explicit SpeechEngine(const QString& dataFolder);

  QThread* thread_ = nullptr;
  SynthesisWorker* worker_ = nullptr;
  std::shared_future<Start> start_;
  std::shared_future<bool> audio_;
  std::shared_future<bool> voice_;
  quint64 nextJob_ = 1;
};

}  // namespace platform
