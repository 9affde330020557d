// One voice that speaks: texts synthesized by the shared engine, played on the default audio
// output, one at a time. Each speech channel, and the speech system's own speech, is one of these.
#pragma once

#include <QAudio>
#include <QAudioDevice>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <vector>

class QAudioSink;

namespace platform {

class PcmSource;
class SpeechEngine;
class SynthesisJob;

class SpeechPlayer final : public QObject {
  Q_OBJECT

 public:
  explicit SpeechPlayer(std::shared_ptr<SpeechEngine> engine);
  ~SpeechPlayer() override;

  /// Cuts off what this player is saying and starts the text; false when it cannot be heard
  /// (no synthesizer, or no audio output).
  bool speak(const QString& text);
  /// Speaks the text once what is being said, and every text waiting before it, has ended.
  bool enqueue(const QString& text);
  /// Ends the text being spoken at the first word boundary from the sample being heard; the
  /// texts waiting after it are dropped.
  void pauseEndOfWord();
  /// Silences this player at once.
  void stopNow();
  /// Silences this player and lets go of every audio output it used; done when it goes, which
  /// must be before Qt's application object (an audio output touched after that crashes).
  void releaseAudio();

  /// Whether a text is being synthesized or played.
  bool speaking() const { return source_ != nullptr; }
  /// The sound of the text being spoken; nothing when silent.
  const PcmSource* source() const { return source_; }
  /// The sample of the current text that the audio output is playing now.
  qint64 heardSamples() const;
  /// Where the last pause of the current text ends its sound; -1 while none is settled.
  qint64 pauseEnd() const { return pauseEnd_; }

 signals:
  /// The audio output took the first sound of a text.
  void firstPcmHandedOver();
  /// A text has ended: played out, paused at a word's end, cut off, or failed.
  void finished();

 private:
  bool begin(const QString& text);
  void onPcm(quint64 job, const QByteArray& pcm, const QList<qint64>& boundaries, bool last);
  void onDelivered();
  qint64 aheadSamples() const;
  void startSink();
  void onSinkState(QAudio::State state);
  void applyPause();
  void cancelSynthesisWhenDone();
  void checkPlayOut();
  void waitForPlayOut();
  void endText();
  void silence();

  std::shared_ptr<SpeechEngine> engine_;
  std::shared_ptr<SynthesisJob> job_;
  PcmSource* source_ = nullptr;
  QAudioSink* sink_ = nullptr;
  std::vector<QPointer<QAudioSink>> retired_;  // stopped, waiting to be deleted
  QAudioDevice device_;
  QStringList waiting_;
  bool pausePending_ = false;
  qint64 pauseHeard_ = 0;
  qint64 pauseEnd_ = -1;
  int playOutChecks_ = 0;
  QTimer cutTimer_;      // ends a pause whose word's end is already in the output's hands
  QTimer playOutTimer_;  // ends a text once the output has played what it was given
};

}  // namespace platform
