// The test seam: everything that waits for a person or touches hardware.
// The program reaches these only through the Services that its Application was handed;
// qt_services.h has the real ones, tests/support/fakes.h the recording ones.
#pragma once

#include <QDateTime>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;

namespace platform {

enum class MsgIcon { None, Note, Caution, Stop };

// A question with OK and Cancel, as the editor's confirmations ask it.
struct Question {
  QString text;
  QString title;
  MsgIcon icon = MsgIcon::Caution;
  bool cancelIsDefault = true;
};

// The answers a question box can give; OK is 1, as the program compares it.
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;

// A message dialog with up to three buttons and a secondary text.
struct MessageDialogSpec {
  QString title;
  QString message;
  QString explanation;
  MsgIcon icon = MsgIcon::Note;
  bool cancelVisible = false;
  QString alternateCaption;  // empty: no alternate button
};

enum class DialogButton { Action, Cancel, Alternate };

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  /// A modal box with the text and an OK button; returns when it is dismissed.
  virtual void MsgBox(const QString& text) = 0;
  /// A modal question; returns kAnswerOk, kAnswerCancel or another button's number.
  virtual int Ask(const Question& question) = 0;
  /// A modal message dialog; returns the button that was pressed.
  virtual DialogButton ShowDialog(const MessageDialogSpec& spec) = 0;
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  /// Lets the user pick one existing file; nothing when cancelled.
  virtual std::optional<QString> OpenFile(const QString& title, const QString& startFolder) = 0;
};

class PrintDialogs {
 public:
  virtual ~PrintDialogs() = default;
  /// Lets the user set up the printer; false when cancelled.
  virtual bool ChoosePrinter(QPrinter& printer) = 0;
};

// The keys that were down at one moment, asked of the system once however many are read.
class KeySnapshot final {
 public:
  explicit KeySnapshot(std::function<bool(int)> keyDown) : keyDown_(std::move(keyDown)) {}
  /// Whether the key with this Mac virtual key code was down at that moment.
  bool KeyDown(int macKeyCode) const { return keyDown_(macKeyCode); }

 private:
  std::function<bool(int)> keyDown_;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  /// Whether the key with this Mac virtual key code is down right now.
  virtual bool AsyncKeyDown(int macKeyCode) = 0;
  /// The state of the keys now, for one poll; by default each key read is asked on its own.
  virtual KeySnapshot Snapshot() { return KeySnapshot([this](int key) { return AsyncKeyDown(key); }); }
};

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  /// Hands the address to the desktop's handler for it.
  virtual void ShowURL(const QString& url) = 0;
};

class Beeper {
 public:
  virtual ~Beeper() = default;
  virtual void Beep() = 0;
};

class ScreenInfo {
 public:
  virtual ~ScreenInfo() = default;
  /// The main screen's available width and height.
  virtual QSize AvailableSize() = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  /// The current date and time, in the user's time zone.
  virtual QDateTime Now() = 0;
};

// A speech channel on one voice: speaks in the background, one text at a time.
class SpeechChannel {
 public:
  virtual ~SpeechChannel() = default;
  /// Starts speaking the text and returns at once; false when the channel cannot take it.
  virtual bool Speak(const QString& text) = 0;
  /// Ends what is being spoken at the end of the current word; false when the channel cannot.
  virtual bool PauseEndOfWord() = 0;
};

class Voice {
 public:
  virtual ~Voice() = default;
  /// A new channel on this voice; nothing when the voice gives none.
  virtual std::unique_ptr<SpeechChannel> NewChannel() = 0;
};

// The system's speech synthesizer.
class SpeechSystem {
 public:
  virtual ~SpeechSystem() = default;
  /// Whether speech can be heard on this computer.
  virtual bool Available() = 0;
  /// The default voice; nothing when the system has none.
  virtual std::unique_ptr<Voice> DefaultVoice() = 0;
  /// The speech system's own speech, beside the channels: speaks in the background on the
  /// default voice, cutting off its own earlier speech when interrupt is true.
  virtual void Speak(const QString& text, bool interrupt) = 0;
};

// The current implementations; owned by whoever made them (main, or a test).
struct Services {
  MessageBoxes* messages = nullptr;
  FileDialogs* fileDialogs = nullptr;
  PrintDialogs* printDialogs = nullptr;
  Keyboard* keyboard = nullptr;
  UrlOpener* urls = nullptr;
  Beeper* beeper = nullptr;
  ScreenInfo* screen = nullptr;
  SpeechSystem* speech = nullptr;
  Clock* clock = nullptr;
};

}  // namespace platform
