#include "platform/qt_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <algorithm>
#include <vector>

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

// A message box that fits on the screen: Qt sizes a box to its texts, so a long text would make
// it taller than the screen with its buttons out of reach. A text that does so shows instead in
// a read-only plain text view of the height that fits, which scrolls; the box's own label for it
// stays, hidden, with the same text. The texts themselves stay exactly as they are.
class FittingMessageBox final : public QMessageBox {
 public:
  FittingMessageBox(ScreenInfo& screen, Icon icon, const QString& title, const QString& text,
                    StandardButtons buttons = NoButton)
      : QMessageBox(icon, title, text, buttons), screen_(screen) {}

  void setVisible(bool visible) override {
    // Qt lays the texts out for the labels as soon as the box is shown, which for a text of a
    // megabyte takes minutes, only to find it too tall: such a text scrolls from the start.
    const QSize available = screen_.AvailableSize();
    if (visible && !isVisible() && !available.isEmpty()) {
      findTexts();
      for (Text& t : texts_) {
        if (t.view != nullptr || t.label->text().size() <= kSurelyTooLong) continue;
        t.view = scrollingView(*t.label, std::min(kSoftWidth, available.width() / 2));
        t.view->setFixedHeight((available.height() - kFrameAllowance) / 2);
      }
    }
    QMessageBox::setVisible(visible);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);  // sizes the box to its texts
    const QSize available = screen_.AvailableSize();
    if (available.isEmpty()) return;  // no screen to fit
    const int budget = available.height() - kFrameAllowance;
    // The texts wrap anew at each sizing, so a second round may have a line or two to take.
    for (int round = 0; round < 3 && height() > budget; ++round) {
      scrollTallestTexts(height() - budget);
      setText(text());  // has the box sized again; a hidden label takes no room
    }
  }

 private:
  // Room for the title bar and border that the window manager puts around the box.
  static constexpr int kFrameAllowance = 48;
  // A scrolling text keeps at least this many lines in view, however small the screen.
  static constexpr int kLeastLines = 3;
  // A text this long never fits on a screen; its view starts at most this wide.
  static constexpr qsizetype kSurelyTooLong = 20000;
  static constexpr int kSoftWidth = 500;

  struct Text {
    QLabel* label = nullptr;
    QPlainTextEdit* view = nullptr;  // once it scrolls
    QWidget* shown() const { return view != nullptr ? static_cast<QWidget*>(view) : label; }
  };

  void findTexts() {
    if (!texts_.empty()) return;
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
      if (auto* label = findChild<QLabel*>(QString::fromLatin1(name)); label != nullptr && !label->isHidden())
        texts_.push_back({label});
  }

  // Takes `over` pixels off the box's texts, the tallest first.
  void scrollTallestTexts(int over) {
    findTexts();
    std::vector<Text*> tallestFirst;
    for (Text& t : texts_) tallestFirst.push_back(&t);
    std::sort(tallestFirst.begin(), tallestFirst.end(),
              [](const Text* a, const Text* b) { return a->shown()->height() > b->shown()->height(); });
    const int least = kLeastLines * fontMetrics().lineSpacing();
    for (Text* t : tallestFirst) {
      const int height = t->shown()->height();
      const int keep = std::max(height - over, least);
      if (over <= 0 || keep >= height) continue;
      over -= height - keep;
      if (t->view == nullptr) t->view = scrollingView(*t->label, t->label->width());
      t->view->setFixedHeight(keep);
    }
  }

  // A view of the label's text in the label's place, at least the width given.
  QPlainTextEdit* scrollingView(QLabel& label, int width) {
    auto* grid = qobject_cast<QGridLayout*>(layout());
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    grid->getItemPosition(grid->indexOf(&label), &row, &column, &rowSpan, &columnSpan);
    auto* view = new QPlainTextEdit(this);
    view->setObjectName(label.objectName() + QStringLiteral("_scrolling"));
    view->setReadOnly(true);
    view->setPlainText(label.text());
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFrameShape(QFrame::NoFrame);
    view->viewport()->setAutoFillBackground(false);
    view->setMinimumWidth(width);
    label.hide();
    grid->addWidget(view, row, column, rowSpan, columnSpan);
    return view;
  }

  ScreenInfo& screen_;
  std::vector<Text> texts_;
};

class QtMessageBoxes final : public MessageBoxes {
 public:
  explicit QtMessageBoxes(ScreenInfo& screen) : screen_(screen) {}

  void MsgBox(const QString& text) override {
    FittingMessageBox box(screen_, QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
    makePlain(box);
    box.exec();
  }

  int Ask(const Question& question) override {
    FittingMessageBox box(screen_, toQtIcon(question.icon), question.title, question.text,
                          QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(question.cancelIsDefault ? QMessageBox::Cancel : QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    makePlain(box);
    return box.exec() == QMessageBox::Ok ? kAnswerOk : kAnswerCancel;
  }

  DialogButton ShowDialog(const MessageDialogSpec& spec) override {
    FittingMessageBox box(screen_, toQtIcon(spec.icon), spec.title, spec.message);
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

 private:
  ScreenInfo& screen_;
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

std::unique_ptr<MessageBoxes> makeQtMessageBoxes(ScreenInfo& screen) {
  return std::make_unique<QtMessageBoxes>(screen);
}

QtServices::QtServices()
    : screen_(std::make_unique<QtScreenInfo>()),
      messages_(makeQtMessageBoxes(*screen_)),
      fileDialogs_(std::make_unique<QtFileDialogs>()),
      printDialogs_(std::make_unique<QtPrintDialogs>()),
      keyboard_(makeSystemKeyboard()),
      urls_(std::make_unique<QtUrlOpener>()),
      beeper_(std::make_unique<QtBeeper>()),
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
