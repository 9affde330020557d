// espeak-ng without its data: speech is "not available", and the program lives on. In a binary
// of its own, because espeak-ng starts once per process.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "platform/speech.h"
#include "platform/speech_engine.h"

namespace {

TEST(SpeechWithoutData, IsNotAvailableAndHasNoVoiceAndNeverEndsTheProgram) {
  QTemporaryDir emptyDataFolder;
  ASSERT_TRUE(emptyDataFolder.isValid());
  std::shared_ptr<platform::SpeechEngine> engine = platform::SpeechEngine::shared(emptyDataFolder.path());
  EXPECT_FALSE(engine->started());
  EXPECT_EQ(engine->synthesizeNow(QStringLiteral("Hello")).samples(), 0);

  std::unique_ptr<platform::SpeechSystem> speech = platform::makeSpeechOn(engine);
  EXPECT_FALSE(speech->Available());
  EXPECT_EQ(speech->DefaultVoice(), nullptr);
  speech->Speak(QStringLiteral("Hello"), true);
  speech->Speak(QStringLiteral("Hello"), false);
  QTest::qWait(20);
}

}  // namespace
