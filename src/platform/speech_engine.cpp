#include "platform/speech_engine.h"

#include <espeak-ng/espeak_ng.h>

#include <QThread>
#include <functional>
#include <mutex>

namespace platform {
namespace {

// What starting espeak-ng gave. espeak-ng cannot be shut down and started again reliably
// (its Terminate waits forever on a thread of its own), so it starts once per process and
// stays up; a later engine finds it here.
struct EspeakState {
  bool started = false;
  bool hasDefaultVoice = false;
  int sampleRate = 22050;
};

std::once_flag espeakOnce;
EspeakState espeakState;

// The synthesis in progress on the engine's thread; espeak-ng's callback has no other context.
struct Running {
  const SynthesisJob* job = nullptr;
  int sampleRate = 22050;
  qint64 samples = 0;       // produced so far
  qint64 lastBoundary = -1;
  QByteArray pcm;           // not yet handed on
  QList<qint64> boundaries; // not yet handed on
  bool handedOnFirst = false;
  std::function<void(QByteArray, QList<qint64>, bool)> handOn;
};
Running* running = nullptr;

// After the first piece, which goes at once so that playing can start, pieces of a quarter
// second keep the number of queued calls low for long texts.
constexpr qint64 kPieceSamples = 22050 / 4;

void addBoundary(Running& r, qint64 sample) {
  if (sample <= r.lastBoundary) return;
  r.lastBoundary = sample;
  r.boundaries.append(sample);
}

void handOnPending(Running& r, bool last) {
  r.handOn(std::move(r.pcm), std::move(r.boundaries), last);
  r.pcm.clear();
  r.boundaries.clear();
  r.handedOnFirst = true;
}

int onSynthesized(short* wav, int count, espeak_EVENT* events) {
  Running* r = running;
  if (r == nullptr) return 1;
  for (espeak_EVENT* e = events; e != nullptr && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
    // A word's start is the end of the word before it; the end of a clause ends its last word.
    if (e->type == espeakEVENT_WORD || e->type == espeakEVENT_END)
      addBoundary(*r, qint64(e->audio_position) * r->sampleRate / 1000);
  }
  if (wav != nullptr && count > 0) {
    r->pcm.append(reinterpret_cast<const char*>(wav), qsizetype(count) * 2);
    r->samples += count;
  }
  if (r->job != nullptr && r->job->cancelled()) return 1;
  if (!r->pcm.isEmpty() && (!r->handedOnFirst || r->pcm.size() / 2 >= kPieceSamples))
    handOnPending(*r, false);
  return 0;
}

void startEspeak(const QString& dataFolder) {
  const QByteArray folder = dataFolder.toLocal8Bit();
  espeak_ng_InitializePath(dataFolder.isEmpty() ? nullptr : folder.constData());
  espeak_ng_ERROR_CONTEXT context = nullptr;
  // espeak_Initialize would print the failure and, without its DONT_EXIT option, end the
  // process; asked directly, missing data is a status we can answer with "not available".
  const espeak_ng_STATUS status = espeak_ng_Initialize(&context);
  if (context != nullptr) espeak_ng_ClearErrorContext(&context);
  if (status != ENS_OK) return;
  if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK) return;
  espeak_SetSynthCallback(onSynthesized);
  espeakState.started = true;
  espeakState.sampleRate = espeak_ng_GetSampleRate();
  espeakState.hasDefaultVoice = espeak_ng_SetVoiceByName(ESPEAKNG_DEFAULT_VOICE) == ENS_OK;
}

// Runs one text through espeak-ng, handing its sound on piece by piece.
void synthesizeText(const QString& text, const SynthesisJob* job,
                    std::function<void(QByteArray, QList<qint64>, bool)> handOn) {
  Running r;
  r.job = job;
  r.sampleRate = espeakState.sampleRate;
  r.handOn = std::move(handOn);
  if (espeakState.started && !(job != nullptr && job->cancelled())) {
    const QByteArray utf8 = text.toUtf8();
    running = &r;
    // Plain text, never SSML: a test's text is spoken as written, whatever it contains.
    espeak_ng_Synthesize(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                         espeakCHARS_UTF8, nullptr, nullptr);
    running = nullptr;
    if (!(job != nullptr && job->cancelled())) addBoundary(r, r.samples);
  }
  handOnPending(r, true);
}

}  // namespace

// Lives on the engine's thread; everything that touches espeak-ng runs there.
class SynthesisWorker final : public QObject {};

std::shared_ptr<SpeechEngine> SpeechEngine::shared(const QString& dataFolder) {
  static std::weak_ptr<SpeechEngine> current;
  std::shared_ptr<SpeechEngine> engine = current.lock();
  if (!engine) {
    engine.reset(new SpeechEngine(dataFolder));
    current = engine;
  }
  return engine;
}

SpeechEngine::SpeechEngine(const QString& dataFolder) {
  thread_ = new QThread();
  thread_->setObjectName(QStringLiteral("speech synthesis"));
  worker_ = new SynthesisWorker();
  worker_->moveToThread(thread_);
  thread_->start();
  EspeakState state;
  QMetaObject::invokeMethod(
      worker_,
      [&state, dataFolder] {
        std::call_once(espeakOnce, startEspeak, dataFolder);
        state = espeakState;
      },
      Qt::BlockingQueuedConnection);
  started_ = state.started;
  hasDefaultVoice_ = state.hasDefaultVoice;
  sampleRate_ = state.sampleRate;
}

SpeechEngine::~SpeechEngine() {
  thread_->quit();
  thread_->wait();
  delete worker_;
  delete thread_;
}

std::shared_ptr<SynthesisJob> SpeechEngine::synthesize(const QString& text) {
  auto job = std::make_shared<SynthesisJob>(nextJob_++);
  QMetaObject::invokeMethod(
      worker_,
      [this, job, text] {
        synthesizeText(text, job.get(), [this, &job](QByteArray pcm, QList<qint64> boundaries, bool last) {
          // Whoever cancelled the job has gone on to another; its sound is of no use any more.
          if (!job->cancelled()) emit pcmReady(job->id(), pcm, boundaries, last);
        });
      },
      Qt::QueuedConnection);
  return job;
}

Synthesis SpeechEngine::synthesizeNow(const QString& text) {
  Synthesis result;
  QMetaObject::invokeMethod(
      worker_,
      [&result, &text] {
        synthesizeText(text, nullptr, [&result](QByteArray pcm, QList<qint64> boundaries, bool) {
          result.pcm.append(pcm);
          result.boundaries.insert(result.boundaries.end(), boundaries.begin(), boundaries.end());
        });
      },
      Qt::BlockingQueuedConnection);
  return result;
}

}  // namespace platform
