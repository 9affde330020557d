#include "platform/speech_engine.h"

#include <espeak-ng/espeak_ng.h>

#include <QAudioDevice>
#include <QMediaDevices>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/loaded_library.h"

namespace platform {
namespace {

// What starting espeak-ng gave. espeak-ng cannot be shut down and started again reliably
// (its Terminate waits forever on a thread of its own), so it starts once per process and
// stays up; a later engine finds it here. Written and read only off the event loop's thread: by
// the short thread that starts espeak-ng and, after it, on the engine's.
struct EspeakState {
  bool started = false;      // its data was found
  bool synthesizes = false;  // its output is set up for synthesis
  bool hasDefaultVoice = false;
  int sampleRate = 22050;
};

// espeak-ng is loaded when the engine starts, on the engine's side: start-up does not wait for the
// library and the audio libraries it brings before the program's first line runs, and where it is
// not installed the program runs without speech.
struct EspeakLibrary {
  decltype(&espeak_ng_InitializePath) InitializePath = nullptr;
  decltype(&espeak_ng_Initialize) Initialize = nullptr;
  decltype(&espeak_ng_ClearErrorContext) ClearErrorContext = nullptr;
  decltype(&espeak_ng_GetSampleRate) GetSampleRate = nullptr;
  decltype(&espeak_ng_InitializeOutput) InitializeOutput = nullptr;
  decltype(&espeak_SetSynthCallback) SetSynthCallback = nullptr;
  decltype(&espeak_ng_SetVoiceByName) SetVoiceByName = nullptr;
  decltype(&espeak_ng_Synthesize) Synthesize = nullptr;
};
EspeakLibrary espeak;

// Loads it for the rest of the process; false when it or one of its functions is missing.
bool loadEspeak() {
  LoadedLibrary library("libespeak-ng.so.1");
  library.take(espeak.InitializePath, "espeak_ng_InitializePath");
  library.take(espeak.Initialize, "espeak_ng_Initialize");
  library.take(espeak.ClearErrorContext, "espeak_ng_ClearErrorContext");
  library.take(espeak.GetSampleRate, "espeak_ng_GetSampleRate");
  library.take(espeak.InitializeOutput, "espeak_ng_InitializeOutput");
  library.take(espeak.SetSynthCallback, "espeak_SetSynthCallback");
  library.take(espeak.SetVoiceByName, "espeak_ng_SetVoiceByName");
  library.take(espeak.Synthesize, "espeak_ng_Synthesize");
  return library.complete();
}

std::once_flag espeakStartOnce;
std::once_flag espeakVoiceOnce;
EspeakState espeakState;

// After the first piece, which goes at once so that playing can start, pieces of a quarter
// second keep the number of queued calls low for long texts.
constexpr qint64 kPieceSamples = 22050 / 4;
// A paced text that runs on without the start of a sentence, where it could stop and be taken
// up later, waits where it is once it is this far beyond what it may make.
constexpr qint64 kWaitBeyondSamples = 8 * 22050;

// A text on its way through espeak-ng. It goes in calls: each call synthesizes from `next` on,
// until the text ends or, when the text is paced and has made what it may, to the start of a
// sentence, where a later call takes it up; meanwhile other texts have their turn.
struct Text {
  std::shared_ptr<SynthesisJob> job;  // none for a text synthesized whole at once
  QList<uint> characters;             // as espeak-ng counts them
  qsizetype next = 0;                 // where the next call starts
  qint64 samples = 0;                 // made so far, by every call
  qint64 handed = 0;                  // handed on so far
  qint64 lastBoundary = -1;
  QByteArray pcm;                     // made, not yet handed on: from `handed` to `samples`
  QList<qint64> boundaries;           // found, not yet handed on
  bool handedOnFirst = false;
  bool done = false;
  std::function<void(QByteArray, QList<qint64>, bool)> handOn;

  bool cancelled() const { return job != nullptr && job->cancelled(); }
  /// Whether the sample lies beyond what it may make; never when it is not paced.
  bool beyondAllowed(qint64 sample) const {
    const qint64 allowed = job != nullptr ? job->allowed() : -1;
    return allowed >= 0 && sample > allowed;
  }
};

// The call of espeak-ng in progress on the engine's thread; its callback has no other context.
struct Call {
  Text* text = nullptr;
  qint64 start = 0;         // the text's samples when the call began
  qsizetype first = 0;      // the character where it began
  qsizetype resumeAt = -1;  // where a later call takes the text up; -1: it ran to its end
};
Call* running = nullptr;

void addBoundary(Text& t, qint64 sample) {
  if (sample <= t.lastBoundary) return;
  t.lastBoundary = sample;
  t.boundaries.append(sample);
}

void handOnPending(Text& t, bool last) {
  t.handOn(std::move(t.pcm), std::move(t.boundaries), last);
  t.pcm.clear();
  t.boundaries.clear();
  t.handed = t.samples;
  t.handedOnFirst = true;
}

int onSynthesized(short* wav, int count, espeak_EVENT* events) {
  Call* call = running;
  if (call == nullptr) return 1;
  Text& t = *call->text;
  if (wav != nullptr && count > 0) {
    t.pcm.append(reinterpret_cast<const char*>(wav), qsizetype(count) * 2);
    t.samples += count;
  }
  for (espeak_EVENT* e = events; e != nullptr && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
    const qint64 at = call->start + qint64(e->audio_position) * espeakState.sampleRate / 1000;
    // A word's start is the end of the word before it; the end of a clause ends its last word.
    if (e->type == espeakEVENT_WORD || e->type == espeakEVENT_END) addBoundary(t, at);
    // A paced text that has made what it may stops where a sentence starts, the pause before it
    // made, and is taken up there later as espeak-ng would have gone on.
    if (e->type == espeakEVENT_SENTENCE && at > call->start && at >= t.handed && at <= t.samples &&
        t.beyondAllowed(at)) {
      t.pcm.truncate(qsizetype(at - t.handed) * 2);
      t.samples = at;
      while (!t.boundaries.isEmpty() && t.boundaries.last() > at) t.boundaries.removeLast();
      t.lastBoundary = std::min(t.lastBoundary, at);
      addBoundary(t, at);
      call->resumeAt = call->first + e->text_position - 1;
      handOnPending(t, false);
      return 1;
    }
  }
  if (t.cancelled()) return 1;
  if (!t.pcm.isEmpty() && (!t.handedOnFirst || t.pcm.size() / 2 >= kPieceSamples)) handOnPending(t, false);
  // No sentence starts where it could stop: it waits here for playing to catch up.
  if (t.beyondAllowed(t.samples - kWaitBeyondSamples)) {
    if (!t.pcm.isEmpty()) handOnPending(t, false);
    if (!t.job->waitForRoom(t.samples - kWaitBeyondSamples)) return 1;
  }
  return 0;
}

// What the engine's start needs to tell at once: whether espeak-ng has its data. Its output
// and its voice are set up after that has been told, while start-up goes on.
void startEspeak(const QString& dataFolder) {
  if (!loadEspeak()) return;
  const QByteArray folder = dataFolder.toLocal8Bit();
  espeak.InitializePath(dataFolder.isEmpty() ? nullptr : folder.constData());
  espeak_ng_ERROR_CONTEXT context = nullptr;
  // espeak_Initialize would print the failure and, without its DONT_EXIT option, end the
  // process; asked directly, missing data is a status we can answer with "not available".
  const espeak_ng_STATUS status = espeak.Initialize(&context);
  if (context != nullptr) espeak.ClearErrorContext(&context);
  if (status != ENS_OK) return;
  espeakState.started = true;
  espeakState.sampleRate = espeak.GetSampleRate();
}

void setUpEspeakVoice() {
  if (!espeakState.started) return;
  // Synchronous mode: the sound comes to our callback. (espeak-ng still looks for an audio
  // server here, which is why this waits until start-up has been told what it needs.)
  if (espeak.InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK) return;
  espeak.SetSynthCallback(onSynthesized);
  espeakState.synthesizes = true;
  espeakState.hasDefaultVoice = espeak.SetVoiceByName(ESPEAKNG_DEFAULT_VOICE) == ENS_OK;
}

// One call of espeak-ng on the text, from where the last one left it.
void synthesizeCall(Text& t) {
  Call call{&t, t.samples, t.next};
  if (espeakState.synthesizes && !t.cancelled()) {
    const QByteArray utf8 = QString::fromUcs4(reinterpret_cast<const char32_t*>(t.characters.constData()) + t.next,
                                              t.characters.size() - t.next)
                                .toUtf8();
    running = &call;
    // Plain text, never SSML: a test's text is spoken as written, whatever it contains.
    espeak.Synthesize(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                         nullptr, nullptr);
    running = nullptr;
  }
  if (call.resumeAt > call.first && !t.cancelled()) {
    t.next = call.resumeAt;
    return;
  }
  if (!t.cancelled()) addBoundary(t, t.samples);
  handOnPending(t, true);
  t.done = true;
}

std::unique_ptr<Text> textOf(const QString& text, std::shared_ptr<SynthesisJob> job,
                             std::function<void(QByteArray, QList<qint64>, bool)> handOn) {
  auto t = std::make_unique<Text>();
  t->job = std::move(job);
  t->characters = text.toUcs4();
  t->handOn = std::move(handOn);
  return t;
}

}  // namespace

void SynthesisJob::cancel() {
  {
    std::lock_guard lock(mutex_);
    cancelled_.store(true);
  }
  room_.notify_all();
  if (wake_) wake_();
}

void SynthesisJob::allowUpTo(qint64 samples) {
  {
    std::lock_guard lock(mutex_);
    if (allowed_ < 0 || samples <= allowed_) return;
    allowed_ = samples;
  }
  room_.notify_all();
  if (parked_.exchange(false) && wake_) wake_();
}

qint64 SynthesisJob::allowed() const {
  std::lock_guard lock(mutex_);
  return allowed_;
}

bool SynthesisJob::waitForRoom(qint64 produced) {
  std::unique_lock lock(mutex_);
  room_.wait(lock, [&] { return cancelled_.load() || allowed_ < 0 || produced <= allowed_; });
  return !cancelled_.load();
}

// Lives on the engine's thread; everything that touches espeak-ng runs there. The texts take
// turns, one call of espeak-ng each; a paced text that has made what it may waits its turn
// until it is allowed further.
class SynthesisWorker final : public QObject {
 public:
  void add(std::unique_ptr<Text> text) {
    texts_.push_back(std::move(text));
    runSoon();
  }

  /// Runs the texts' turns again soon, from the event loop of the engine's thread.
  void runSoon() {
    if (scheduled_) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          scheduled_ = false;
          runATurn();
        },
        Qt::QueuedConnection);
  }

 private:
  static bool runnable(const Text& t) { return t.cancelled() || !t.beyondAllowed(t.samples); }

  void runATurn() {
    // Each text that has to wait is marked so before it is looked at: an allowance that comes
    // in between finds the mark and calls again, or is seen here.
    for (const auto& t : texts_)
      if (!runnable(*t)) t->job->parked_.store(true);
    const auto next = std::find_if(texts_.begin(), texts_.end(), [](const auto& t) { return runnable(*t); });
    if (next == texts_.end()) return;
    std::unique_ptr<Text> text = std::move(*next);
    texts_.erase(next);
    if (!text->cancelled()) synthesizeCall(*text);
    if (!text->done && !text->cancelled()) texts_.push_back(std::move(text));
    runSoon();  // the next turn, or the marks for the texts that now have to wait
  }

  std::deque<std::unique_ptr<Text>> texts_;
  bool scheduled_ = false;
};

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
  auto start = std::make_shared<std::promise<Start>>();
  auto audio = std::make_shared<std::promise<bool>>();
  auto voice = std::make_shared<std::promise<bool>>();
  start_ = start->get_future().share();
  audio_ = audio->get_future().share();
  voice_ = voice->get_future().share();
  // Queued, not waited for: the first texts to synthesize queue up behind it on the same thread.
  QMetaObject::invokeMethod(
      worker_,
      [start, audio, voice, dataFolder] {
        // Start-up waits for both espeak-ng's start and the audio devices: they are asked side by
        // side. The devices are asked here, on a thread that runs its events for as long as the
        // engine lives, because Qt's audio backend lives on the thread that asks first.
        std::thread starting([start, dataFolder] {
          std::call_once(espeakStartOnce, startEspeak, dataFolder);
          start->set_value({espeakState.started, espeakState.sampleRate});
        });
        audio->set_value(!QMediaDevices::defaultAudioOutput().isNull());
        starting.join();
        std::call_once(espeakVoiceOnce, setUpEspeakVoice);
        voice->set_value(espeakState.synthesizes && espeakState.hasDefaultVoice);
      },
      Qt::QueuedConnection);
}

SpeechEngine::~SpeechEngine() {
  thread_->quit();
  thread_->wait();
  delete worker_;
  delete thread_;
}

bool SpeechEngine::started() const { return start_.get().started; }
bool SpeechEngine::hasDefaultVoice() const { return voice_.get(); }
bool SpeechEngine::hadAudioOutput() const { return audio_.get(); }
int SpeechEngine::sampleRate() const { return start_.get().sampleRate; }

std::shared_ptr<SynthesisJob> SpeechEngine::synthesize(const QString& text, qint64 ahead) {
  auto job = std::make_shared<SynthesisJob>(nextJob_++, ahead);
  // Told on this thread, run on the engine's: the worker lives as long as the engine, and the
  // engine outlives every player that holds a job.
  job->wake_ = [worker = QPointer<SynthesisWorker>(worker_)] {
    if (worker) QMetaObject::invokeMethod(worker, [w = worker.data()] { w->runSoon(); }, Qt::QueuedConnection);
  };
  QMetaObject::invokeMethod(
      worker_,
      [this, job, text] {
        const quint64 id = job->id();
        SynthesisJob* raw = job.get();
        worker_->add(textOf(text, job, [this, id, raw](QByteArray pcm, QList<qint64> boundaries, bool last) {
          // Whoever cancelled the job has gone on to another; its sound is of no use any more.
          if (!raw->cancelled()) emit pcmReady(id, pcm, boundaries, last);
        }));
      },
      Qt::QueuedConnection);
  return job;
}

Synthesis SpeechEngine::synthesizeNow(const QString& text) {
  Synthesis result;
  QMetaObject::invokeMethod(
      worker_,
      [&result, &text] {
        std::unique_ptr<Text> t = textOf(text, nullptr, [&result](QByteArray pcm, QList<qint64> boundaries, bool) {
          result.pcm.append(pcm);
          result.boundaries.insert(result.boundaries.end(), boundaries.begin(), boundaries.end());
        });
        while (!t->done) synthesizeCall(*t);
      },
      Qt::BlockingQueuedConnection);
  return result;
}

}  // namespace platform
