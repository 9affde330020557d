// The sound of one text as the audio output pulls it: it grows while synthesis goes on and can
// stop delivering at a chosen sample, which is how speech ends at the end of a word. What the
// output has taken is let go, so a long text holds only the sound not yet delivered.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <vector>

namespace platform {

/// The first word boundary at or after the position; -1 while none is known.
qint64 firstBoundaryFrom(const std::vector<qint64>& boundaries, qint64 position);

// How to end the sound at the end of the word that is being heard.
struct PausePlan {
  bool known = false;      // false: that word's end is not synthesized yet
  qint64 stopAt = 0;       // the sample where the sound ends
  qint64 deliverUpTo = 0;  // the source delivers nothing from this sample on
  qint64 cutAfter = -1;    // samples of playing from the heard position until the output must be
                           // cut, because the sink already holds sound beyond stopAt; -1: no cut
};

/// The plan for a pause asked while the sample `heard` plays and `delivered` samples are
/// already in the audio output's hands.
PausePlan planPause(const std::vector<qint64>& boundaries, qint64 heard, qint64 delivered);

class PcmSource final : public QIODevice {
  Q_OBJECT

 public:
  /// Open for reading, unbuffered: what the sink reads is exactly what it was handed.
  PcmSource();

  /// More synthesized sound, with the word boundaries found in it.
  void append(const QByteArray& pcm, const QList<qint64>& boundaries);
  /// Synthesis has ended: no more sound will come.
  void endOfSound();
  /// Delivers nothing from this sample on.
  void limitTo(qint64 sample);

  qint64 deliveredSamples() const { return readPos_ / 2; }
  qint64 synthesizedSamples() const { return (base_ + pcm_.size()) / 2; }
  /// How many bytes of sound it holds now.
  qint64 heldBytes() const { return pcm_.size(); }
  /// Lets go of the word boundaries before this sample, where no pause can end any more.
  void forgetBoundariesBefore(qint64 sample);
  bool complete() const { return complete_; }
  /// The sample where delivery stops; -1 when no limit is set.
  qint64 limitSamples() const { return limit_ < 0 ? -1 : limit_ / 2; }
  /// Everything that will ever be delivered has been.
  bool exhausted() const;
  const std::vector<qint64>& boundaries() const { return boundaries_; }

  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override;
  bool atEnd() const override { return exhausted(); }

 signals:
  /// The first bytes of the sound went to the audio output.
  void firstDelivery();
  /// The last bytes that will be delivered went to the audio output.
  void drained();
  /// The audio output took more of the sound.
  void delivered();

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 maxSize) override;

 private:
  qint64 deliverableEnd() const;

  QByteArray pcm_;          // the sound from byte base_ on
  std::vector<qint64> boundaries_;
  qint64 base_ = 0;         // bytes delivered and let go
  qint64 readPos_ = 0;      // bytes
  qint64 limit_ = -1;       // bytes; -1: none
  bool complete_ = false;
  bool drainedSent_ = false;
};

}  // namespace platform
