// The speech synthesizer: espeak-ng on a thread of its own, turning texts into 16-bit mono PCM
// with the sample offsets where words begin and end.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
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
class SynthesisJob final {
 public:
  explicit SynthesisJob(quint64 id) : id_(id) {}
  quint64 id() const { return id_; }
  void cancel() { cancelled_.store(true); }
  bool cancelled() const { return cancelled_.load(); }

 private:
  quint64 id_;
  std::atomic<bool> cancelled_{false};
};

class SpeechEngine final : public QObject {
  Q_OBJECT

 public:
  /// The process's one engine, made on first use. espeak-ng keeps global state, so every channel
  /// shares it; the data folder of the first call counts (empty: espeak-ng's own).
  static std::shared_ptr<SpeechEngine> shared(const QString& dataFolder = QString());
  ~SpeechEngine() override;

  /// Whether espeak-ng found its data and started.
  bool started() const { return started_; }
  /// Whether espeak-ng has a default voice.
  bool hasDefaultVoice() const { return hasDefaultVoice_; }
  int sampleRate() const { return sampleRate_; }

  /// Starts synthesizing the text on the engine's thread and returns at once; the sound comes
  /// in pieces through pcmReady, in order, the last with last set. Nothing comes when not started.
  std::shared_ptr<SynthesisJob> synthesize(const QString& text);
  /// Synthesizes the text to its end and waits for it.
  Synthesis synthesizeNow(const QString& text);

 signals:
  /// A piece of the job's sound with the word boundaries that became known with it.
  void pcmReady(quint64 job, const QByteArray& pcm, const QList<qint64>& boundaries, bool last);

 private:
  explicit SpeechEngine(const QString& dataFolder);

  QThread* thread_ = nullptr;
  SynthesisWorker* worker_ = nullptr;
  bool started_ = false;
  bool hasDefaultVoice_ = false;
  int sampleRate_ = 22050;
  quint64 nextJob_ = 1;
};

}  // namespace platform
