#include "support/fakes.h"

namespace fakes {

void MessageBoxes::MsgBox(const QString& text) {
  shown << text;
  log_ << QStringLiteral("msgbox: ") + text;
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
  return next;
}

bool PrintDialogs::ChoosePrinter(QPrinter& printer) {
  ++calls;
  log_ << QStringLiteral("print dialog");
  if (!accept) return false;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdfPath);
  return true;
}

bool Keyboard::AsyncKeyDown(int macKeyCode) {
  asked.push_back(macKeyCode);
  return down.count(macKeyCode) > 0;
}

void UrlOpener::ShowURL(const QString& url) {
  opened << url;
  log_ << QStringLiteral("url: ") + url;
}

void Beeper::Beep() {
  ++beeps;
  log_ << QStringLiteral("beep");
}

Services::Services() = default;

platform::Services Services::services() {
  platform::Services s;
  s.messages = &messages;
  s.fileDialogs = &fileDialogs;
  s.printDialogs = &printDialogs;
  s.keyboard = &keyboard;
  s.urls = &urls;
  s.beeper = &beeper;
  s.screen = &screen;
  return s;
}

}  // namespace fakes
