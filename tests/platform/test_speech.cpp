// The speech engine on real espeak-ng output, the pause arithmetic, and speech without any
// audio output. This binary never has an audio server: its process is pointed at none.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

#include "platform/pcm_source.h"
#include "platform/speech.h"
#include "platform/speech_engine.h"
#include "platform/speech_player.h"

#include "support/speech_texts.h"

namespace {

using platform::PausePlan;
using platform::PcmSource;
using platform::SpeechEngine;
using platform::Synthesis;

using speech_texts::kQuestion;
using speech_texts::longText;

// Reads the bytes as native 16-bit samples and gives the peak distance from zero. Widening to int
// before abs lets -32768 count as 32768. An empty array gives 0, and an odd byte at the end is
// ignored.
int loudestSample(const QByteArray& pcm) {
  const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
  int loudest = 0;
  for (qsizetype i = 0; i < pcm.size() / 2; ++i) loudest = std::max(loudest, std::abs(int(s[i])));
  return loudest;
}

// Qt connects to the audio server at its first use of the audio devices; there is to be none.
class SpeechTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of this fixture, so the variable is in place before any of
  // its tests can touch the audio devices.
  static void SetUpTestSuite() { qputenv("PULSE_SERVER", "unix:/nonexistent/quizmere-no-audio-server"); }
  void SetUp() override {
    engine = SpeechEngine::shared();
    // A fatal failure in SetUp keeps the test body from running, so the tests below may use the
    // engine without checking it again.
    ASSERT_TRUE(engine->started()) << "espeak-ng did not start: is espeak-ng-data installed?";
  }
  std::shared_ptr<SpeechEngine> engine;
};

TEST_F(SpeechTest, SynthesizesATextIntoSoundWithIncreasingWordBoundaries) {
  EXPECT_TRUE(engine->hasDefaultVoice());
  EXPECT_EQ(engine->sampleRate(), 22050);
  struct Case {
    QString text;
    int words;
  };
  const Case cases[] = {
      {kQuestion, 7},
      {QStringLiteral("Montgomery"), 1},
      {QStringLiteral("Zürich, Québec and São Paulo."), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const Synthesis s = engine->synthesizeNow(c.text);
    // At 22050 samples a second this asks for more than 5512 samples, a quarter of a second, even
    // for the single word.
    EXPECT_GT(s.samples(), engine->sampleRate() / 4);
    EXPECT_GT(loudestSample(s.pcm), 2000) << "silence";
    ASSERT_FALSE(s.boundaries.empty());
    EXPECT_TRUE(std::is_sorted(s.boundaries.begin(), s.boundaries.end()));
    // is_sorted lets equal neighbours pass, so only both checks together prove that the boundaries
    // strictly increase.
    EXPECT_EQ(std::adjacent_find(s.boundaries.begin(), s.boundaries.end()), s.boundaries.end()) << "a boundary twice";
    EXPECT_GE(s.boundaries.front(), 0);
    EXPECT_EQ(s.boundaries.back(), s.samples()) << "the end of the sound ends the last word";
    // A boundary where each word begins, and the ends of the clauses.
    EXPECT_GE(int(s.boundaries.size()), c.words + 1);
    // The bounds leave room for clause ends: one word may give 2 to 6 boundaries, five words 6 to
    // 14.
    EXPECT_LE(int(s.boundaries.size()), 2 * c.words + 4);
  }
}

TEST_F(SpeechTest, AnEmptyTextGivesAMomentOfSilence) {
  const Synthesis s = engine->synthesizeNow(QString());
  EXPECT_LT(s.samples(), engine->sampleRate() / 10);
  EXPECT_LT(loudestSample(s.pcm), 100);
  // Even a text without words must carry the boundary that ends its sound, and back() on an empty
  // vector would be undefined.
  ASSERT_FALSE(s.boundaries.empty());
  EXPECT_EQ(s.boundaries.back(), s.samples());
}

TEST_F(SpeechTest, ATextIsSpokenAsWrittenNeverReadAsMarkup) {
  const qint64 word = engine->synthesizeNow(QStringLiteral("one")).samples();
  const qint64 tagged = engine->synthesizeNow(QStringLiteral("<speak>one</speak>")).samples();
  // Obeyed as markup, the tags would make no sound and the two lengths would be about the same.
  // Read out, they add words on both sides of "one".
  EXPECT_GT(tagged, 2 * word) << "the tags were obeyed instead of read out";
}

// espeak-ng varies the length of its output a little from one run to the next.
bool nearlyEqual(qint64 a, qint64 b) { return std::abs(a - b) <= std::max<qint64>(64, b / 20); }

TEST(PausePlan, EndsAtTheFirstBoundaryFromTheHeardSample) {
  const std::vector<qint64> b{0, 1000, 2500, 4000};
  struct Case {
    const char* name;
    qint64 heard, delivered;
    bool known;
    // All positions are samples from the start of the sound. cutAfter alone counts from the heard
    // sample: with 1200 heard and 3000 delivered, the stop at 2500 lies 1300 further on. It is -1
    // where the stop is not behind what was delivered, since holding back further delivery is then
    // enough. deliverUpTo never falls below what was already delivered.
    qint64 stopAt, deliverUpTo, cutAfter;
  };
  // In the last row 3000 heard is taken as the 2000 delivered, which leads to boundary 2500; taken
  // as it stands, 3000 would lead to 4000.
  const Case cases[] = {
      {"before anything was heard", 0, 0, true, 0, 0, -1},
      {"inside a word, its end not yet delivered", 1200, 1800, true, 2500, 2500, -1},
      {"exactly on a boundary", 1000, 1500, true, 1000, 1500, 0},
      {"the end already in the output's hands", 1200, 3000, true, 2500, 3000, 1300},
      {"the last word", 3900, 3950, true, 4000, 4000, -1},
      {"beyond the known boundaries", 4100, 4200, false, 0, 0, -1},
      {"heard is never beyond delivered", 3000, 2000, true, 2500, 2500, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PausePlan plan = platform::planPause(b, c.heard, c.delivered);
    EXPECT_EQ(plan.known, c.known);
    // Without a known boundary the other fields mean nothing, so the zeros in that row are not
    // compared.
    if (!plan.known) continue;
    EXPECT_EQ(plan.stopAt, c.stopAt);
    EXPECT_EQ(plan.deliverUpTo, c.deliverUpTo);
    EXPECT_EQ(plan.cutAfter, c.cutAfter);
  }
  EXPECT_EQ(platform::firstBoundaryFrom({}, 0), -1);
}

// What an audio output does: pull bytes from the source until it gives none.
qint64 pullAll(PcmSource& source, qint64 chunk = 1000) {
  // The total is in bytes, not samples. A read that gives nothing ends the loop whether the sound
  // is over or more is still to come, so callers ask exhausted() to tell the two apart.
  QByteArray buffer(chunk, '\0');
  qint64 total = 0;
  for (;;) {
    const qint64 n = source.read(buffer.data(), chunk);
    if (n <= 0) return total;
    EXPECT_EQ(n % 2, 0) << "half a sample";
    total += n;
  }
}

TEST_F(SpeechTest, APauseEndsTheSoundOnAWordBoundary) {
  const Synthesis s = engine->synthesizeNow(kQuestion);
  // Tries pauses spread over the whole sound, from before its first sample to near its end.
  for (qint64 heard = 0; heard < s.samples(); heard += s.samples() / 9) {
    SCOPED_TRACE(heard);
    PcmSource source;
    source.append(s.pcm, QList<qint64>(s.boundaries.begin(), s.boundaries.end()));
    source.endOfSound();
    QByteArray buffer(heard * 2, '\0');
    // Two bytes make a sample. Reading exactly this much makes the delivered count equal to the
    // heard one, so the plan never has to cut anything the output already holds.
    ASSERT_EQ(source.read(buffer.data(), heard * 2), heard * 2);
    const PausePlan plan = platform::planPause(source.boundaries(), heard, source.deliveredSamples());
    ASSERT_TRUE(plan.known);
    // The limit ends the sound earlier than endOfSound() did, and the source counts as exhausted
    // once it has delivered up to there.
    source.limitTo(plan.deliverUpTo);
    pullAll(source);
    EXPECT_TRUE(source.exhausted());
    const qint64 end = source.deliveredSamples();
    EXPECT_GE(end, heard);
    EXPECT_TRUE(std::binary_search(s.boundaries.begin(), s.boundaries.end(), end)) << end << " is no boundary";
    // No boundary lies between the heard sample and the end: it is the first one.
    EXPECT_EQ(platform::firstBoundaryFrom(s.boundaries, heard), end);
    EXPECT_LT(end, s.samples() + 1);
  }
}

TEST(PcmSourceTest, DeliversWhatHasComeAndEndsOnlyWhenSynthesisHasEnded) {
  PcmSource source;
  QSignalSpy ready(&source, &QIODevice::readyRead);
  QSignalSpy first(&source, &PcmSource::firstDelivery);
  QSignalSpy drained(&source, &PcmSource::drained);
  EXPECT_EQ(pullAll(source), 0);
  EXPECT_FALSE(source.exhausted()) << "nothing has come yet, but more will";
  // These 300 bytes are 150 samples; the boundaries are given in samples.
  source.append(QByteArray(300, '\1'), {0, 100});
  EXPECT_EQ(ready.count(), 1) << "an idle output must be woken";
  source.limitTo(400);  // beyond what has come: it waits for it
  // A chunk of 7 bytes does not fit whole samples, so this also checks that a read never splits
  // one.
  EXPECT_EQ(pullAll(source, 7), 300);
  EXPECT_EQ(first.count(), 1);
  EXPECT_FALSE(source.exhausted());
  source.append(QByteArray(1000, '\2'), {400});
  // The limit of 400 samples is 800 bytes, of which 300 are gone; 500 of the 1000 new bytes still
  // fit under it. Reaching the limit exhausts the source although endOfSound() was never called.
  EXPECT_EQ(pullAll(source), 500);
  EXPECT_EQ(source.deliveredSamples(), 400);
  EXPECT_TRUE(source.exhausted());
  EXPECT_TRUE(source.atEnd());
  EXPECT_EQ(drained.count(), 1);
  EXPECT_EQ(first.count(), 1);

  PcmSource plain;
  plain.append(QByteArray(10, '\1'), {});
  EXPECT_EQ(pullAll(plain), 10);
  EXPECT_FALSE(plain.exhausted());
  // The source was already empty, so the end of synthesis alone must turn it to exhausted, without
  // another read.
  plain.endOfSound();
  EXPECT_TRUE(plain.exhausted());
  plain.limitTo(2);  // a limit behind what is delivered takes nothing back
  EXPECT_EQ(plain.deliveredSamples(), 5);
}

// Gathers what pcmReady brings for one synthesis, in order of arrival: count is the number of
// pieces, and last turns true with the piece flagged as final.
struct Pieces {
  QByteArray pcm;
  std::vector<qint64> boundaries;
  int count = 0;
  bool last = false;
};

TEST_F(SpeechTest, SynthesisRunsBesideTheEventLoopAndLosesNothing) {
  const QString text = longText(40);
  Pieces got;
  int ticksBeforeLast = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (!got.last) ++ticksBeforeLast;
  });
  tick.start(2);
  std::shared_ptr<platform::SynthesisJob> job;
  // The connection lives only as long as this object. Declared after the locals that the handler
  // captures, it is destroyed before them, so no late piece can reach a dead variable.
  QObject context;
  QObject::connect(engine.get(), &SpeechEngine::pcmReady, &context,
                   [&](quint64 id, const QByteArray& pcm, const QList<qint64>& boundaries, bool last) {
                     // The handler reads job, so no piece may be handled before synthesize() has
                     // returned and job is set.
                     if (id != job->id()) return;
                     got.pcm += pcm;
                     // Boundaries are joined without an offset because they count from the start
                     // of the whole text, not of the piece.
                     got.boundaries.insert(got.boundaries.end(), boundaries.begin(), boundaries.end());
                     ++got.count;
                     got.last = last;
                   });
  job = engine->synthesize(text);
  EXPECT_TRUE(QTest::qWaitFor([&] { return got.last; }, 20000));
  EXPECT_GT(got.count, 10) << "the sound came in one lump";
  EXPECT_GE(ticksBeforeLast, 3) << "the event loop stood still while synthesizing";

  // Every piece arrived: the end that synthesis counted is the sound that came.
  ASSERT_FALSE(got.boundaries.empty());
  EXPECT_EQ(got.boundaries.back(), got.pcm.size() / 2);
  EXPECT_TRUE(std::is_sorted(got.boundaries.begin(), got.boundaries.end()));
  const Synthesis whole = engine->synthesizeNow(text);
  // The number of boundaries must match exactly, while the length may differ by a twentieth, as it
  // varies between runs.
  EXPECT_EQ(got.boundaries.size(), whole.boundaries.size());
  EXPECT_TRUE(nearlyEqual(got.pcm.size(), whole.pcm.size())) << got.pcm.size() << " vs " << whole.pcm.size();
}

TEST_F(SpeechTest, ACancelledSynthesisStopsAndTheNextOneIsWhole) {
  Pieces cancelled, next;
  QObject context;
  std::shared_ptr<platform::SynthesisJob> first;
  std::shared_ptr<platform::SynthesisJob> second;
  QObject::connect(engine.get(), &SpeechEngine::pcmReady, &context,
                   [&](quint64 id, const QByteArray& pcm, const QList<qint64>&, bool last) {
                     Pieces& p = id == first->id() ? cancelled : next;
                     p.pcm += pcm;
                     ++p.count;
                     p.last = last;
                     // The first piece triggers the cancel, so it strikes while synthesis is under
                     // way. Any further piece calls it again, which must do no harm.
                     if (id == first->id()) first->cancel();
                   });
  first = engine->synthesize(longText(200));
  second = engine->synthesize(kQuestion);
  EXPECT_TRUE(QTest::qWaitFor([&] { return next.last; }, 20000));
  EXPECT_FALSE(cancelled.last);
  // Estimates the full length from a single unit of the text instead of synthesizing all 200. The
  // cancelled job must stay below a quarter of that, about 50 units.
  const qint64 wholeText = 200 * engine->synthesizeNow(longText(1)).samples();
  EXPECT_LT(cancelled.pcm.size() / 2, wholeText / 4) << "synthesis went on after the cancel";
  const qint64 alone = engine->synthesizeNow(kQuestion).pcm.size();
  EXPECT_TRUE(nearlyEqual(next.pcm.size(), alone)) << next.pcm.size() << " vs " << alone;
}

TEST(PcmSourceTest, LetsGoOfWhatItDeliveredAndCountsOnFromTheStart) {
  PcmSource source;
  QByteArray sound(400'000, '\0');
  // The pattern repeats every 251 bytes, which divides neither read size, so a lost or repeated
  // block would shift the bytes and show in the comparison.
  for (qsizetype i = 0; i < sound.size(); ++i) sound[i] = char(i % 251);
  source.append(sound.first(200'000), {1000, 60'000});
  QByteArray got;
  QByteArray piece(4096, '\0');
  while (got.size() < 150'000) got += piece.first(source.read(piece.data(), piece.size()));
  // Holding everything would be 200,000 bytes; the bound is 115,536, which is the undelivered rest
  // plus 64 KiB of slack for releasing in lumps.
  EXPECT_LE(source.heldBytes(), 200'000 - 150'000 + 64 * 1024) << "what was delivered is still held";
  source.append(sound.sliced(200'000), {150'000});
  source.endOfSound();
  source.limitTo(180'000);
  pullAll(source, 3000);
  // Positions keep counting from the start of the sound although earlier bytes were released:
  // 180,000 samples are 360,000 of the 400,000 bytes.
  EXPECT_EQ(source.deliveredSamples(), 180'000);
  EXPECT_TRUE(source.exhausted());
  EXPECT_EQ(source.synthesizedSamples(), 200'000);
  // The bytes came in their order, none lost or twice, across what was let go.
  EXPECT_EQ(got, sound.first(got.size()));
  // Boundaries before the heard sample go in lumps; the ones ahead stay.
  std::vector<qint64> many;
  for (qint64 b = 0; b < 5000; ++b) many.push_back(b * 10);
  PcmSource words;
  words.append(QByteArray(100'000, '\0'), QList<qint64>(many.begin(), many.end()));
  // A boundary exactly at the given sample is not before it, so 30,000 must stay as the new front.
  words.forgetBoundariesBefore(30'000);
  EXPECT_EQ(words.boundaries().front(), 30'000);
  EXPECT_EQ(words.boundaries().back(), 49'990);
  EXPECT_EQ(platform::firstBoundaryFrom(words.boundaries(), 30'005), 30'010);
}

TEST_F(SpeechTest, APacedTextWaitsForItsAllowanceLetsOthersThroughAndSoundsAsInOneGo) {
  const QString text = longText(12);
  const qint64 ahead = engine->sampleRate();  // one second
  Pieces paced, other;
  std::shared_ptr<platform::SynthesisJob> job;
  std::shared_ptr<platform::SynthesisJob> short_;
  QObject context;
  QObject::connect(engine.get(), &SpeechEngine::pcmReady, &context,
                   [&](quint64 id, const QByteArray& pcm, const QList<qint64>& boundaries, bool last) {
                     Pieces& p = id == job->id() ? paced : other;
                     p.pcm += pcm;
                     p.boundaries.insert(p.boundaries.end(), boundaries.begin(), boundaries.end());
                     ++p.count;
                     p.last = last;
                   });
  job = engine->synthesize(text, ahead);
  // It makes what it may and the rest of the sentence it is in, then waits.
  qint64 before = -1;
  // Waits until 100 ms pass without new sound, for 100 rounds at most. Starting from -1, which no
  // size equals, makes sure that the first round runs.
  for (int i = 0; i < 100 && paced.pcm.size() != before; ++i) {
    before = paced.pcm.size();
    QTest::qWait(100);
  }
  const qint64 oneSentence = engine->synthesizeNow(longText(1)).samples();
  EXPECT_GT(paced.pcm.size() / 2, ahead / 2);
  EXPECT_LE(paced.pcm.size() / 2, ahead + oneSentence) << "it went on beyond its allowance";
  EXPECT_FALSE(paced.last);
  // Meanwhile another text goes through whole.
  short_ = engine->synthesize(kQuestion);
  EXPECT_TRUE(QTest::qWaitFor([&] { return other.last; }, 10000)) << "the waiting text holds up the engine";
  // Allowed step by step, it comes whole, and sounds as the same text made in one go.
  QElapsedTimer allowing;
  allowing.start();
  while (!paced.last && allowing.elapsed() < 120000) {
    // The allowance is a position from the start of the text, not an increment: always one second
    // beyond what has arrived.
    job->allowUpTo(paced.pcm.size() / 2 + ahead);
    QTest::qWait(10);
  }
  ASSERT_TRUE(paced.last) << "the paced text never ended";
  const Synthesis whole = engine->synthesizeNow(text);
  EXPECT_TRUE(nearlyEqual(paced.pcm.size(), whole.pcm.size())) << paced.pcm.size() << " vs " << whole.pcm.size();
  EXPECT_EQ(paced.boundaries.size(), whole.boundaries.size());
  EXPECT_TRUE(std::is_sorted(paced.boundaries.begin(), paced.boundaries.end()));
  EXPECT_EQ(paced.boundaries.back(), paced.pcm.size() / 2);
  EXPECT_GT(paced.count, 10);
}

TEST_F(SpeechTest, WithoutAnAudioOutputSpeechIsNotAvailableAndNothingBreaks) {
  std::unique_ptr<platform::SpeechSystem> speech = platform::makeSystemSpeech();
  EXPECT_FALSE(speech->Available());
  std::unique_ptr<platform::Voice> voice = speech->DefaultVoice();
  ASSERT_NE(voice, nullptr) << "espeak-ng's default voice is there, even without sound";
  std::unique_ptr<platform::SpeechChannel> channel = voice->NewChannel();
  ASSERT_NE(channel, nullptr);
  EXPECT_FALSE(channel->Speak(kQuestion)) << "a text that cannot be heard is not taken";
  EXPECT_TRUE(channel->PauseEndOfWord()) << "with nothing being said, the pause is made";
  speech->Speak(kQuestion, true);
  speech->Speak(kQuestion, false);
  // Lets the event loop run, so that anything the two calls left pending happens while the objects
  // still exist.
  QTest::qWait(50);
}

}  // namespace
