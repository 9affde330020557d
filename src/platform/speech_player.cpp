#include "platform/speech_player.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>
#include <algorithm>

#include "platform/pcm_source.h"
#include "platform/speech_engine.h"

namespace platform {
namespace {

constexpr int kPlayOutPollMs = 50;
// How much sound synthesis may make ahead of what the audio output has taken: a long text is
// made as it is played, not all at once.
constexpr int kAheadSeconds = 2;
constexpr int kPlayOutMaxChecks = 40;  // two seconds beyond what the output said it had

}  // namespace

SpeechPlayer::SpeechPlayer(std::shared_ptr<SpeechEngine> engine) : engine_(std::move(engine)) {
  connect(engine_.get(), &SpeechEngine::pcmReady, this, &SpeechPlayer::onPcm);
  cutTimer_.setSingleShot(true);
  connect(&cutTimer_, &QTimer::timeout, this, &SpeechPlayer::endText);
  playOutTimer_.setSingleShot(true);
  connect(&playOutTimer_, &QTimer::timeout, this, &SpeechPlayer::waitForPlayOut);
  // The audio output must be let go while the audio system is still there.
  if (QCoreApplication::instance() != nullptr)
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &SpeechPlayer::stopNow);
}

SpeechPlayer::~SpeechPlayer() { releaseAudio(); }

void SpeechPlayer::releaseAudio() {
  waiting_.clear();
  silence();
  for (const QPointer<QAudioSink>& sink : retired_) delete sink.data();
  retired_.clear();
}

bool SpeechPlayer::speak(const QString& text) {
  stopNow();
  return begin(text);
}

bool SpeechPlayer::enqueue(const QString& text) {
  if (speaking()) {
    waiting_ << text;
    return true;
  }
  return begin(text);
}

void SpeechPlayer::pauseEndOfWord() {
  waiting_.clear();
  if (!speaking()) return;
  pausePending_ = true;
  pauseHeard_ = heardSamples();
  applyPause();
}

void SpeechPlayer::stopNow() {
  waiting_.clear();
  if (!speaking()) return;
  silence();
  emit finished();
}

qint64 SpeechPlayer::heardSamples() const {
  if (source_ == nullptr || sink_ == nullptr) return 0;
  const qint64 heard = sink_->processedUSecs() * engine_->sampleRate() / 1000000;
  return std::min(heard, source_->deliveredSamples());
}

bool SpeechPlayer::begin(const QString& text) {
  if (!engine_->started()) return false;
  engine_->hadAudioOutput();  // the audio devices are first asked on the engine's thread
  device_ = QMediaDevices::defaultAudioOutput();
  if (device_.isNull()) return false;
  if (!engine_->hasDefaultVoice()) return false;
  source_ = new PcmSource();
  source_->setParent(this);
  connect(source_, &PcmSource::firstDelivery, this, &SpeechPlayer::firstPcmHandedOver);
  connect(source_, &PcmSource::delivered, this, &SpeechPlayer::onDelivered);
  job_ = engine_->synthesize(text, aheadSamples());
  return true;
}

qint64 SpeechPlayer::aheadSamples() const { return qint64(kAheadSeconds) * engine_->sampleRate(); }

void SpeechPlayer::onDelivered() {
  if (source_ == nullptr) return;
  if (job_ != nullptr) job_->allowUpTo(source_->deliveredSamples() + aheadSamples());
  source_->forgetBoundariesBefore(heardSamples());
}

void SpeechPlayer::onPcm(quint64 job, const QByteArray& pcm, const QList<qint64>& boundaries, bool last) {
  if (job_ == nullptr || job != job_->id() || source_ == nullptr) return;
  source_->append(pcm, boundaries);
  if (last) source_->endOfSound();
  if (pausePending_) applyPause();
  cancelSynthesisWhenDone();
  if (sink_ == nullptr && !source_->exhausted() && source_->synthesizedSamples() > 0) startSink();
  if (source_ != nullptr) checkPlayOut();  // an empty text has nothing to play
}

void SpeechPlayer::startSink() {
  QAudioFormat format;
  format.setSampleRate(engine_->sampleRate());
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  sink_ = new QAudioSink(device_, format, this);
  connect(sink_, &QAudioSink::stateChanged, this, &SpeechPlayer::onSinkState);
  // Pulled from the source, which stops delivering where a pause has put its end.
  sink_->start(source_);
  if (sink_ != nullptr && sink_->error() != QAudio::NoError) endText();
}

void SpeechPlayer::onSinkState(QAudio::State state) {
  if (sink_ == nullptr || source_ == nullptr) return;
  if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError) {
    endText();
  } else if (state == QAudio::IdleState && source_->exhausted() && !playOutTimer_.isActive()) {
    // The output has taken the last sound and still plays what it holds.
    playOutChecks_ = 0;
    const qint64 left = source_->deliveredSamples() - heardSamples();
    playOutTimer_.start(int(left * 1000 / engine_->sampleRate()) + kPlayOutPollMs);
  }
}

void SpeechPlayer::waitForPlayOut() {
  if (source_ == nullptr) return;
  const qint64 left = source_->deliveredSamples() - heardSamples();
  if (left > engine_->sampleRate() / 100 && ++playOutChecks_ < kPlayOutMaxChecks) {
    playOutTimer_.start(kPlayOutPollMs);
    return;
  }
  endText();
}

void SpeechPlayer::applyPause() {
  const PausePlan plan = planPause(source_->boundaries(), pauseHeard_, source_->deliveredSamples());
  if (!plan.known) return;  // the word's end is still being synthesized
  pausePending_ = false;
  pauseEnd_ = plan.stopAt;
  source_->limitTo(plan.deliverUpTo);
  cancelSynthesisWhenDone();
  if (plan.cutAfter >= 0)
    cutTimer_.start(int(plan.cutAfter * 1000 / engine_->sampleRate()));
  else
    checkPlayOut();
}

void SpeechPlayer::cancelSynthesisWhenDone() {
  // Once the sound reaches the pause's end, the rest of the text would never be heard.
  if (job_ != nullptr && source_->limitSamples() >= 0 &&
      source_->synthesizedSamples() >= source_->limitSamples())
    job_->cancel();
}

void SpeechPlayer::checkPlayOut() {
  if (!source_->exhausted()) return;
  if (sink_ == nullptr)
    endText();
  else if (sink_->state() == QAudio::IdleState)  // it will not say so again
    onSinkState(QAudio::IdleState);
}

void SpeechPlayer::endText() {
  if (source_ == nullptr) return;
  silence();
  emit finished();
  while (!waiting_.isEmpty() && !speaking()) {
    if (!begin(waiting_.takeFirst())) waiting_.clear();
  }
}

void SpeechPlayer::silence() {
  cutTimer_.stop();
  playOutTimer_.stop();
  pausePending_ = false;
  pauseEnd_ = -1;
  if (job_ != nullptr) job_->cancel();
  job_.reset();
  if (sink_ != nullptr) {
    sink_->disconnect(this);
    // Stopping drops whatever the output still holds: the sound ends now.
    sink_->stop();
    // Not deleted here: this may run inside the sink's own signal.
    sink_->deleteLater();
    retired_.erase(std::remove(retired_.begin(), retired_.end(), nullptr), retired_.end());
    retired_.emplace_back(sink_);
    sink_ = nullptr;
  }
  if (source_ != nullptr) {
    source_->disconnect(this);
    source_->deleteLater();
    source_ = nullptr;
  }
}

}  // namespace platform
