/*
 * Stands in for the platform services by recording calls and answering from values the test sets
 * beforehand. Most fakes also append a line to one shared log, so the order of calls across
 * different fakes can be checked. services() hands out pointers to the fakes. Speech goes from the
 * system to a voice to a channel, and the channel writes back into the same SpeechSystem.
 */
#include "support/fakes.h"

namespace fakes {

void MessageBoxes::MsgBox(const QString& text) {
  shown << text;
  log_ << QStringLiteral("msgbox: ") + text;
  // Runs after the text is logged, so whatever the callback sets off appears later in the log.
  if (whileShown) whileShown(text);
}

int MessageBoxes::Ask(const platform::Question& question) {
  asked.push_back(question);
  log_ << QStringLiteral("ask: ") + question.text;
  if (answers.empty()) return platform::kAnswerOk;
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

platform::DialogButton MessageBoxes::ShowDialog(const platform::MessageDialogSpec& spec) {
  dialogs.push_back(spec);
  log_ << QStringLiteral("dialog: ") + spec.message;
  if (dialogAnswers.empty()) return platform::DialogButton::Cancel;
  const platform::DialogButton answer = dialogAnswers.front();
  dialogAnswers.pop_front();
  return answer;
}

std::optional<QString> FileDialogs::OpenFile(const QString& title, const QString& startFolder) {
  titles << title;
  startFolders << startFolder;
  log_ << QStringLiteral("open file: ") + title;
  // Not consumed, unlike the queued answers of MessageBoxes: the same pick is given until the test
  // changes next.
  return next;
}

bool PrintDialogs::ChoosePrinter(QPrinter& printer) {
  ++calls;
  log_ << QStringLiteral("print dialog");
  if (!accept) return false;
  // Turns the caller's printer to PDF output, so the job ends up in a file at pdfPath.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdfPath);
  return true;
}

bool Keyboard::AsyncKeyDown(int macKeyCode) {
  asked.push_back(macKeyCode);
  return down.count(macKeyCode) > 0;
}

platform::KeySnapshot Keyboard::Snapshot() {
  ++snapshots;
  // Counts the call and leaves the snapshot itself to the base class.
  return platform::Keyboard::Snapshot();
}

void UrlOpener::ShowURL(const QString& url) {
  opened << url;
  log_ << QStringLiteral("url: ") + url;
}

void Beeper::Beep() {
  ++beeps;
  log_ << QStringLiteral("beep");
}

class FakeChannel final : public platform::SpeechChannel {
 public:
  explicit FakeChannel(SpeechSystem& system) : system_(system) {}
  bool Speak(const QString& text) override {
    system_.channelSpoken << text;
    system_.log_ << QStringLiteral("channel speak: ") + text;
    return system_.channelTakesText;
  }
  bool PauseEndOfWord() override {
    ++system_.pauses;
    system_.log_ << QStringLiteral("channel pause");
    return system_.channelTakesPause;
  }

 private:
  // Borrowed: the SpeechSystem must outlive its channels.
  SpeechSystem& system_;
};

class FakeVoice final : public platform::Voice {
 public:
  explicit FakeVoice(SpeechSystem& system) : system_(system) {}
  std::unique_ptr<platform::SpeechChannel> NewChannel() override {
    if (!system_.voiceGivesChannel) return nullptr;
    return std::make_unique<FakeChannel>(system_);
  }

 private:
  SpeechSystem& system_;
};

std::unique_ptr<platform::Voice> SpeechSystem::DefaultVoice() {
  if (!hasVoice) return nullptr;
  return std::make_unique<FakeVoice>(*this);
}

void SpeechSystem::Speak(const QString& text, bool interrupt) {
  spoken << text;
  interrupts.push_back(interrupt);
  log_ << QStringLiteral("speak: ") + text;
}

QDateTime Clock::Now() {
  log_ << QStringLiteral("clock: ") + now.toString(Qt::ISODate);
  return now;
}

Services::Services() = default;

// The result points at members of this object, so it must not be used after this Services goes.
platform::Services Services::services() {
  platform::Services s;
  s.messages = &messages;
  s.fileDialogs = &fileDialogs;
  s.printDialogs = &printDialogs;
  s.keyboard = &keyboard;
  s.urls = &urls;
  s.beeper = &beeper;
  s.screen = &screen;
  s.speech = &speech;
  s.clock = &clock;
  return s;
}

}  // namespace fakes
