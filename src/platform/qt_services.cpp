#include "platform/qt_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "platform/keyboard.h"
#include "platform/speech.h"

namespace platform {
namespace {

QMessageBox::Icon toQtIcon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Note: return QMessageBox::Information;
    case MsgIcon::Caution: return QMessageBox::Warning;
    case MsgIcon::Stop: return QMessageBox::Critical;
    case MsgIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

// Qt reads a text that looks like markup as rich text, and the informative label even opens
// links. Every text we show is meant verbatim, and some of it comes from the network.
void makePlain(QMessageBox& box) {
  box.setTextFormat(Qt::PlainText);
  if (auto* info = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
    info->setTextFormat(Qt::PlainText);
    info->setOpenExternalLinks(false);
    info->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
}

class QtMessageBoxes final : public MessageBoxes {
 public:
  void MsgBox(const QString& text) override {
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
    makePlain(box);
    box.exec();
  }

  int Ask(const Question& question) override {
    QMessageBox box(toQtIcon(question.icon), question.title, question.text,
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(question.cancelIsDefault ? QMessageBox::Cancel : QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    makePlain(box);
    return box.exec() == QMessageBox::Ok ? kAnswerOk : kAnswerCancel;
  }

  DialogButton ShowDialog(const MessageDialogSpec& spec) override {
    QMessageBox box(toQtIcon(spec.icon), spec.title, spec.message);
    QAbstractButton* action = box.addButton(QMessageBox::Ok);
    QAbstractButton* cancel = nullptr;
    QAbstractButton* alternate = nullptr;
    if (spec.cancelVisible) cancel = box.addButton(QMessageBox::Cancel);
    if (!spec.alternateCaption.isEmpty())
      alternate = box.addButton(spec.alternateCaption, QMessageBox::ActionRole);
    box.setDefaultButton(static_cast<QPushButton*>(action));
    if (cancel) box.setEscapeButton(cancel);
    box.setInformativeText(spec.explanation);
    makePlain(box);
    box.exec();
    QAbstractButton* pressed = box.clickedButton();
    if (pressed != nullptr && pressed == alternate) return DialogButton::Alternate;
    if (pressed != nullptr && pressed == action) return DialogButton::Action;
    return DialogButton::Cancel;
  }
};

class QtFileDialogs final : public FileDialogs {
 public:
  std::optional<QString> OpenFile(const QString& title, const QString& startFolder) override {
    // Given a path that is no folder, Qt's dialog opens beside it with its last name typed into
    // the File name field, ready to be picked; the dialog opens in a folder, and only the user
    // types a name. A start folder that is missing gives way to the home folder.
    const QString folder = QFileInfo(startFolder).isDir() ? startFolder : QDir::homePath();
    const QString path = QFileDialog::getOpenFileName(nullptr, title, folder);
    if (path.isEmpty()) return std::nullopt;
    return path;
  }
};

class QtPrintDialogs final : public PrintDialogs {
 public:
  bool ChoosePrinter(QPrinter& printer) override {
    QPrintDialog dialog(&printer);
    return dialog.exec() == QDialog::Accepted;
  }
};

class QtUrlOpener final : public UrlOpener {
 public:
  void ShowURL(const QString& url) override { QDesktopServices::openUrl(QUrl(url)); }
};

class QtBeeper final : public Beeper {
 public:
  void Beep() override { QApplication::beep(); }
};

class QtScreenInfo final : public ScreenInfo {
 public:
  QSize AvailableSize() override {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableSize() : QSize();
  }
};

class QtClock final : public Clock {
 public:
  QDateTime Now() override { return QDateTime::currentDateTime(); }
};

}  // namespace

QtServices::QtServices()
    : messages_(std::make_unique<QtMessageBoxes>()),
      fileDialogs_(std::make_unique<QtFileDialogs>()),
      printDialogs_(std::make_unique<QtPrintDialogs>()),
      keyboard_(makeSystemKeyboard()),
      urls_(std::make_unique<QtUrlOpener>()),
      beeper_(std::make_unique<QtBeeper>()),
      screen_(std::make_unique<QtScreenInfo>()),
      speech_(makeSystemSpeech()),
      clock_(std::make_unique<QtClock>()) {}

QtServices::~QtServices() = default;

Services QtServices::services() const {
  Services s;
  s.messages = messages_.get();
  s.fileDialogs = fileDialogs_.get();
  s.printDialogs = printDialogs_.get();
  s.keyboard = keyboard_.get();
  s.urls = urls_.get();
  s.beeper = beeper_.get();
  s.screen = screen_.get();
  s.speech = speech_.get();
  s.clock = clock_.get();
  return s;
}

}  // namespace platform
