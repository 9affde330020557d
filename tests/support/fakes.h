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
  std::set<int> down;
  std::vector<int> asked;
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
};

}  // namespace fakes
