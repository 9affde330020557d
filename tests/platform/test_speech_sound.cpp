// Speech that is heard: the channels play on a PulseAudio null sink that this binary starts for
// itself, and the test listens to the sink's monitor and lists its streams.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "platform/pcm_source.h"
#include "platform/speech.h"
#include "platform/speech_engine.h"
#include "platform/speech_player.h"
#include "support/null_sink.h"

#include "support/speech_texts.h"

namespace {

using platform::SpeechEngine;
using platform::SpeechPlayer;

using speech_texts::kQuestion;
using speech_texts::longText;

// The server is started once for the suite and shared by its tests through a static pointer, while
// each test gets its own hold on the shared engine. Since streams() counts what plays on the whole
// server, a test should end with nothing left playing, or the next one would count a stream it did
// not start.
class SpeechSoundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new testsupport::NullSinkServer();
    // A server that failed to start is kept all the same, because SetUp asks it for the reason.
    if (server->running()) server->becomeDefaultForThisProcess();
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the bodies can count on a running
    // sink.
    if (!server->running())
      GTEST_SKIP() << "no PulseAudio null sink could be started here, so nothing can be heard: "
                   << server->whyNot().toStdString();
    engine = SpeechEngine::shared();
    ASSERT_TRUE(engine->started());
  }

  // The cast gives an int, which std::max needs below to compare the count with another int.
  int streams() const { return int(server->playingStreams().size()); }

  static testsupport::NullSinkServer* server;
  std::shared_ptr<SpeechEngine> engine;
};

testsupport::NullSinkServer* SpeechSoundTest::server = nullptr;

TEST_F(SpeechSoundTest, AChannelSpeaksOnTheDefaultOutputAndLetsItGoWhenDone) {
  std::unique_ptr<platform::SpeechSystem> speech = platform::makeSystemSpeech();
  ASSERT_TRUE(speech->Available());
  std::unique_ptr<platform::Voice> voice = speech->DefaultVoice();
  ASSERT_NE(voice, nullptr);
  std::unique_ptr<platform::SpeechChannel> channel = voice->NewChannel();
  ASSERT_NE(channel, nullptr);

  // Recording starts before the speech, so that its first sounds are not missed.
  server->startRecording();
  ASSERT_TRUE(channel->Speak(kQuestion));
  // The wait for one stream must come before the wait for none: before playing starts there are
  // none either, and the second wait would pass at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return streams() == 1; }, 3000)) << "nothing played";
  EXPECT_TRUE(QTest::qWaitFor([&] { return streams() == 0; }, 10000)) << "the stream was never let go";
  const QByteArray heard = server->stopRecording();
  EXPECT_GT(testsupport::loudestRms(heard), 500) << "only silence was heard, " << heard.size() << " bytes";
}

TEST_F(SpeechSoundTest, APauseEndsTheSpeechAtTheNextWordBoundaryLongBeforeTheTextsEnd) {
  SpeechPlayer player(engine);
  QSignalSpy finished(&player, &SpeechPlayer::finished);
  ASSERT_TRUE(player.speak(longText(10)));  // about forty seconds
  // Half a second must have been heard, so that the pause falls within running speech. At 22050
  // samples a second, for example, that is more than 11025 samples.
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.heardSamples() > engine->sampleRate() / 2; }, 8000))
      << "the speech was never heard to play";
  // Read before the pause is asked for, so it is a lower bound for the place where the speech may
  // end.
  const qint64 heardBefore = player.heardSamples();
  player.pauseEndOfWord();
  const qint64 end = player.pauseEnd();
  ASSERT_GE(end, 0) << "the end of the word was not known";
  const std::vector<qint64> boundaries = player.source()->boundaries();
  // A binary search needs the boundaries in ascending order, so this check relies on the source
  // listing them that way.
  EXPECT_TRUE(std::binary_search(boundaries.begin(), boundaries.end(), end)) << end << " is no word boundary";
  EXPECT_GE(end, heardBefore);
  EXPECT_LT(end, heardBefore + engine->sampleRate()) << "that is not the end of the word being heard";

  // Four seconds are far less than the text lasts, so an end within them comes from the pause and
  // not from the text running out.
  EXPECT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 4000)) << "the speech did not end";
  EXPECT_TRUE(QTest::qWaitFor([&] { return streams() == 0; }, 3000));
  EXPECT_FALSE(player.speaking());

  // Spoken again after the pause, a text starts from its beginning.
  EXPECT_TRUE(player.speak(QStringLiteral("Montgomery")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return streams() == 1; }, 3000));
  // The spy has counted since the first speech, so the end of this one is the second signal.
  EXPECT_TRUE(QTest::qWaitFor([&] { return finished.count() == 2; }, 8000));
}

TEST_F(SpeechSoundTest, TheSpeechSystemsOwnSpeechCutsOffOnlyItsOwnEarlierSpeech) {
  std::unique_ptr<platform::SpeechSystem> speech = platform::makeSystemSpeech();
  std::unique_ptr<platform::SpeechChannel> channel = speech->DefaultVoice()->NewChannel();
  ASSERT_TRUE(channel->Speak(longText(5)));
  // The flag asks to interrupt. The channel is already speaking and must not be touched by it,
  // hence two streams.
  speech->Speak(longText(5), true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return streams() == 2; }, 3000)) << "the two do not sound together";
  speech->Speak(QStringLiteral("Montgomery"), true);
  // Gives the replaced stream time to go. The channel and the short word then make two; had the
  // earlier long text stayed as well, there would be three.
  QTest::qWait(300);
  EXPECT_EQ(streams(), 2) << "the speech system's earlier speech was not replaced";
  // The short word ends; the channel's long text goes on.
  EXPECT_TRUE(QTest::qWaitFor([&] { return streams() == 1; }, 6000)) << "the speech system's long text is still heard";
  QTest::qWait(300);
  EXPECT_EQ(streams(), 1);
  EXPECT_TRUE(channel->PauseEndOfWord());
  EXPECT_TRUE(QTest::qWaitFor([&] { return streams() == 0; }, 4000));
}

TEST_F(SpeechSoundTest, TextsSpokenWithoutInterruptWaitForTheOneBefore) {
  SpeechPlayer player(engine);
  QSignalSpy finished(&player, &SpeechPlayer::finished);
  QElapsedTimer clock;
  clock.start();
  // Stays at -1 if no text ever ends, which then fails the check for 500 ms too.
  qint64 firstEnded = -1;
  QObject::connect(&player, &SpeechPlayer::finished, [&] {
    // Both texts send this signal, and only the first one's time is kept.
    if (firstEnded < 0) firstEnded = clock.elapsed();
  });
  ASSERT_TRUE(player.enqueue(QStringLiteral("Montgomery")));
  ASSERT_TRUE(player.enqueue(QStringLiteral("Juneau")));
  int mostStreams = 0;
  // The condition is evaluated again and again while waiting, so it also serves to sample how many
  // streams play at once.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    mostStreams = std::max(mostStreams, streams());
    return finished.count() == 2;
  }, 10000));
  EXPECT_EQ(mostStreams, 1) << "the second text did not wait";
  EXPECT_GE(firstEnded, 500) << "the first text was cut off instead of waited for";
  EXPECT_FALSE(player.speaking());
}

TEST_F(SpeechSoundTest, PlayingStartsWithTheFirstSoundWhileTheEventLoopRuns) {
  SpeechPlayer player(engine);
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(2);
  // Starts as true, the failing value, so the check below passes only if the handler ran and found
  // the text unfinished.
  bool completeAtFirstSound = true;
  QObject::connect(&player, &SpeechPlayer::firstPcmHandedOver,
                   [&] { completeAtFirstSound = player.source()->complete(); });
  // The spy is in place before speak(), so a signal sent during that call is counted as well.
  QSignalSpy first(&player, &SpeechPlayer::firstPcmHandedOver);
  ASSERT_TRUE(player.speak(longText(100)));
  // Taken after speak() returns, so the ticks compared below are those of the wait alone.
  const int ticksAtSpeak = ticks;
  // The text is made as it is played: a second of it heard, the event loop has gone on.
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.heardSamples() > engine->sampleRate(); }, 20000));
  EXPECT_GE(ticks - ticksAtSpeak, 3) << "the event loop stood still while the text was synthesized";
  ASSERT_TRUE(first.count() == 1 || QTest::qWaitFor([&] { return first.count() == 1; }, 3000));
  EXPECT_FALSE(completeAtFirstSound) << "playing waited for the whole text";
  player.stopNow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return streams() == 0; }, 3000));
}

TEST_F(SpeechSoundTest, ALongTextIsMadeAsItIsPlayedWithOnlyAFewSecondsOfSoundAhead) {
  SpeechPlayer player(engine);
  ASSERT_TRUE(player.speak(longText(400)));  // some half an hour of speech
  const qint64 rate = engine->sampleRate();
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.heardSamples() > rate / 2; }, 8000)) << "nothing was heard";
  qint64 mostAhead = 0;
  qint64 mostHeld = 0;
  QElapsedTimer playing;
  playing.start();
  while (playing.elapsed() < 3000) {
    // Waiting this way runs the event loop, which a plain sleep would hold up.
    QTest::qWait(50);
    ASSERT_NE(player.source(), nullptr) << "the text ended early";
    mostAhead = std::max(mostAhead, player.source()->synthesizedSamples() - player.heardSamples());
    mostHeld = std::max(mostHeld, player.source()->heldBytes());
  }
  // About half a second was heard before the loop and three seconds pass in it, so two seconds
  // leave room for a slow start or short gaps.
  EXPECT_GT(player.heardSamples(), rate * 2) << "it did not go on playing";
  // Two seconds allowed ahead, and the rest of the sentence that was being made then.
  EXPECT_LT(mostAhead, rate * 10) << "the sound is made far ahead of what is heard";
  // Counted in bytes, two for each sample, for ten seconds of sound: at 22050 samples a second,
  // 441000 bytes.
  EXPECT_LT(mostHeld, rate * 2 * 10) << "the sound already played is kept";
  EXPECT_FALSE(player.source()->complete());
  // A pause still ends it at a word's end, and the engine is free for the next text.
  player.pauseEndOfWord();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !player.speaking(); }, 4000));
  EXPECT_TRUE(player.speak(QStringLiteral("Montgomery")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return streams() == 1; }, 3000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !player.speaking(); }, 8000));
}

}  // namespace
