// Recording fakes of the test seam, with scripted answers.
#pragma once

#include <QPrinter>
#include <QSize>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <set>
#include <vector>

#include "platform/services.h"

namespace fakes {

// What the fakes were asked, in order, as "kind: detail" lines.
using EventLog = QStringList;

class MessageBoxes final : public platform::MessageBoxes {
 public:
  explicit MessageBoxes(EventLog& log) : log_(log) {}
  void MsgBox(const QString& text) override;
  int Ask(const platform::Question& question) override;
  platform::DialogButton ShowDialog(const platform::MessageDialogSpec& spec) override;

  QStringList shown;  // the texts of MsgBox, in order
  std::vector<platform::Question> asked;
  std::deque<int> answers;  // for Ask; OK when none is left
  std::vector<platform::MessageDialogSpec> dialogs;
  std::deque<platform::DialogButton> dialogAnswers;  // Cancel when none is left
  std::function<void(const QString&)> whileShown;  // runs inside MsgBox, as a modal box would let events run

 private:
  EventLog& log_;
};

class FileDialogs final : public platform::FileDialogs {
 public:
  explicit FileDialogs(EventLog& log) : log_(log) {}
  std::optional<QString> OpenFile(const QString& title, const QString& startFolder) override;
  std::optional<QString> next;  // what the user picks; nothing means Cancel
  QStringList titles;
  QStringList startFolders;

 private:
  EventLog& log_;
};

class PrintDialogs final : public platform::PrintDialogs {
 public:
  explicit PrintDialogs(EventLog& log) : log_(log) {}
  bool ChoosePrinter(QPrinter& printer) override;
  bool accept = true;
  QString pdfPath;  // where an accepted dialog prints to
  int calls = 0;

 private:
  EventLog& log_;
};

class Keyboard final : public platform::Keyboard {
 public:
  bool AsyncKeyDown(int macKeyCode) override;
  platform::KeySnapshot Snapshot() override;
  std::set<int> down;
  std::vector<int> asked;  // every key read, from a snapshot or not
  int snapshots = 0;
};

class UrlOpener final : public platform::UrlOpener {
 public:
  explicit UrlOpener(EventLog& log) : log_(log) {}
  void ShowURL(const QString& url) override;
  QStringList opened;

 private:
  EventLog& log_;
};

class Beeper final : public platform::Beeper {
 public:
  explicit Beeper(EventLog& log) : log_(log) {}
  void Beep() override;
  int beeps = 0;

 private:
  EventLog& log_;
};

class ScreenInfo final : public platform::ScreenInfo {
 public:
  QSize AvailableSize() override { return size; }
  QSize size{1280, 800};
};

// Speech that records what it was asked to say; each answer can be scripted.
class SpeechSystem final : public platform::SpeechSystem {
 public:
  explicit SpeechSystem(EventLog& log) : log_(log) {}
  bool Available() override { return available; }
  std::unique_ptr<platform::Voice> DefaultVoice() override;
  void Speak(const QString& text, bool interrupt) override;

  bool available = true;
  bool hasVoice = true;
  bool voiceGivesChannel = true;
  bool channelTakesText = true;   // what the channel's Speak answers
  bool channelTakesPause = true;  // what the channel's PauseEndOfWord answers
  QStringList channelSpoken;      // texts the channel was given
  int pauses = 0;                 // PauseEndOfWord calls
  QStringList spoken;             // texts of the speech system's own Speak
  std::vector<bool> interrupts;

 private:
  friend class FakeChannel;
  EventLog& log_;
};

// A clock that stands still at `now` and logs each reading.
class Clock final : public platform::Clock {
 public:
  explicit Clock(EventLog& log) : log_(log) {}
  QDateTime Now() override;
  QDateTime now{QDate(2024, 3, 5), QTime(14, 7, 30)};

 private:
  EventLog& log_;
};

// All of them, and the Services that point at them.
class Services final {
 public:
  Services();
  platform::Services services();

  EventLog log;
  MessageBoxes messages{log};
  FileDialogs fileDialogs{log};
  PrintDialogs printDialogs{log};
  Keyboard keyboard;
  UrlOpener urls{log};
  Beeper beeper{log};
  ScreenInfo screen;
  SpeechSystem speech{log};
  Clock clock{log};
};

}  // namespace fakes
