/*
 * Opens real message boxes and checks them from inside their own modal loops: what they show,
 * which answer each button or key gives, and how they fit the screen. Showing a box blocks until
 * it closes, so whileBoxIsUp starts a timer first, and the timer hands the open box to the test's
 * inspection. The inspection reads the widgets and often presses something; the blocked call then
 * returns the answer, which the test compares. The long-text tests use a fake screen, whose size
 * sets the limits for the box.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/qt_services.h"
#include "support/fakes.h"

namespace {

// Runs `inspect` on the message box that `show` opens, from inside its modal loop.
void whileBoxIsUp(const std::function<void(QMessageBox&)>& inspect, const std::function<void()>& show) {
  bool inspected = false;
  QTimer poll;
  // The box does not exist yet when the timer starts, so each tick looks for it; the ticks keep
  // coming because the box's modal loop also runs timers.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || inspected) return;
    // Set before the call, so that a tick arriving while inspect itself runs events cannot inspect
    // the box a second time.
    inspected = true;
    inspect(*box);
    // A failed ASSERT in inspect leaves only that lambda, so without this the box would stay open
    // and show() would never return.
    if (box->isVisible()) box->done(0);  // what inspect left open
  });
  poll.start(5);
  show();
  poll.stop();
  // Without this a call that opened no box would pass, as none of the checks in inspect would have
  // run.
  EXPECT_TRUE(inspected);
}

// Finds a label by the object name QMessageBox gives it; null when there is none, so callers
// assert before they use it.
QLabel* label(QMessageBox& box, const char* name) { return box.findChild<QLabel*>(QString::fromLatin1(name)); }

// A tag, an entity, a link and a line break: each would look different if the text were taken for
// rich text.
const QString kMarkup = QStringLiteral("<b>Big</b> &amp; <a href=\"file:///etc/passwd\">click</a>\nline two");

platform::MessageDialogSpec offer() {
  return {.title = QStringLiteral("New version available!"),
          .message = QStringLiteral("Version <i>2</i> is now available."),
          .explanation = kMarkup,
          .icon = platform::MsgIcon::Caution,
          .cancelVisible = true,
          .alternateCaption = QStringLiteral("Go to Website")};
}

TEST(QtMessageDialog, EveryTextShowsAsItReadsAndNoLinkOpens) {
  platform::QtServices qt;
  platform::MessageBoxes& boxes = *qt.services().messages;
  whileBoxIsUp(
      [](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("New version available!"));
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        QLabel* text = label(box, "qt_msgbox_label");
        QLabel* info = label(box, "qt_msgbox_informativelabel");
        ASSERT_NE(text, nullptr);
        ASSERT_NE(info, nullptr);
        // text() returns the string as it was set, whatever the format, so only the format shows
        // that the tags appear as characters.
        EXPECT_EQ(text->textFormat(), Qt::PlainText);
        EXPECT_EQ(text->text(), QStringLiteral("Version <i>2</i> is now available."));
        EXPECT_EQ(info->textFormat(), Qt::PlainText);
        EXPECT_EQ(info->text(), kMarkup);
        EXPECT_FALSE(info->openExternalLinks());
        EXPECT_FALSE(info->textInteractionFlags() & Qt::LinksAccessibleByMouse);
        EXPECT_FALSE(info->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);
        // The counterpart to the long-text tests below: the scrolling view is for texts that need
        // it.
        EXPECT_EQ(box.findChild<QPlainTextEdit*>(), nullptr) << "a box that fits has nothing to scroll";
      },
      [&] { boxes.ShowDialog(offer()); });

  whileBoxIsUp(
      [](QMessageBox& box) {
        QLabel* text = label(box, "qt_msgbox_label");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->textFormat(), Qt::PlainText);
        EXPECT_EQ(text->text(), QStringLiteral("<b>x</b>"));
      },
      [&] { boxes.MsgBox(QStringLiteral("<b>x</b>")); });
}

TEST(QtMessageDialog, ButtonsAnswerAsPressed) {
  platform::QtServices qt;
  platform::MessageBoxes& boxes = *qt.services().messages;
  struct Row {
    const char* name;
    // Handed to whileBoxIsUp as its inspection; it must close the box through the key or button
    // under test, or done(0) closes it instead.
    std::function<void(QMessageBox&)> press;
    platform::DialogButton answer;
  };
  const Row rows[] = {
      {"Return", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, platform::DialogButton::Action},
      {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, platform::DialogButton::Cancel},
      {"Go to Website",
       [](QMessageBox& box) {
         // This button has a caption of its own and no standard code, so it is found by its text,
         // unlike Cancel below.
         for (QAbstractButton* b : box.buttons())
           if (b->text() == QStringLiteral("Go to Website")) b->click();
       },
       platform::DialogButton::Alternate},
      {"Cancel", [](QMessageBox& box) { box.button(QMessageBox::Cancel)->click(); }, platform::DialogButton::Cancel},
  };
  for (const Row& row : rows) {
    platform::DialogButton answer{};
    whileBoxIsUp(row.press, [&] { answer = boxes.ShowDialog(offer()); });
    EXPECT_EQ(answer, row.answer) << row.name;
  }
}

// A description of so many words in paragraphs, as an update document may bring one.
QString longDescription(int wordCount) {
  const QStringList words = {QStringLiteral("release"), QStringLiteral("a"), QStringLiteral("improvements"),
                             QStringLiteral("to"), QStringLiteral("the"), QStringLiteral("drill's"),
                             QStringLiteral("overlay"), QStringLiteral("and"), QStringLiteral("<b>speech</b>"),
                             QStringLiteral("fixes;")};
  QString text;
  for (int i = 0; i < wordCount; ++i) {
    text += words[i % words.size()];
    // A paragraph ends after every 150th word, at i = 149, 299 and so on: 1,200 words make 8
    // paragraphs. The last word adds a separator too, which trimmed() takes off.
    text += i % 150 == 149 ? QStringLiteral("\n\n") : QStringLiteral(" ");
  }
  return text.trimmed();
}

// The scrolling view that shows the text, found by its text.
QPlainTextEdit* viewShowing(QMessageBox& box, const QString& text) {
  // The match is exact, so a view that cut the text or read its <b> tags as markup is not found,
  // and the caller's ASSERT fails.
  for (QPlainTextEdit* view : box.findChildren<QPlainTextEdit*>())
    if (view->isVisible() && view->toPlainText() == text) return view;
  return nullptr;
}

// Every box fits into the screen's available size with room for a title bar, its buttons in
// view; a text that would make it taller scrolls, shown whole and verbatim; Return still
// presses the default button.
TEST(QtMessageDialog, ALongTextScrollsInsideABoxThatFitsTheScreen) {
  // Texts of 1,200 and 3,000 words: far too tall for a screen, the longer one too long to be laid
  // out for a label at all.
  for (const int words : {1200, 3000}) {
    const QString text = longDescription(words);
    platform::MessageDialogSpec longExplanation = offer();
    longExplanation.explanation = text;
    platform::MessageDialogSpec longMessage = offer();
    longMessage.message = text;
    longMessage.explanation = text;  // both long: both scroll

    fakes::ScreenInfo screen;
    const std::unique_ptr<platform::MessageBoxes> boxes = platform::makeQtMessageBoxes(screen);
    struct Row {
      const char* name;
      std::function<int()> show;  // the answer, as a number
      // Answers are compared as numbers because the three calls differ: ShowDialog gives a
      // DialogButton, Ask a number and MsgBox nothing, for which its row returns 0.
      int returnAnswer;
    };
    const Row rows[] = {
        {"the offer's explanation", [&] { return static_cast<int>(boxes->ShowDialog(longExplanation)); },
         static_cast<int>(platform::DialogButton::Action)},
        {"the offer's message and explanation", [&] { return static_cast<int>(boxes->ShowDialog(longMessage)); },
         static_cast<int>(platform::DialogButton::Action)},
        {"a message box", [&] { boxes->MsgBox(text); return 0; }, 0},
        {"a question", [&] { return boxes->Ask({.text = text, .title = QString()}); }, platform::kAnswerCancel},
    };
    for (const QSize size : {QSize(1280, 800), QSize(1024, 600), QSize(800, 480)}) {
      // The size changes after the boxes object was made, so the limits must follow the screen as
      // it is when each box opens.
      screen.size = size;
      for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " of " + std::to_string(words) + " words on " +
                     std::to_string(size.width()) + "x" + std::to_string(size.height()));
        int answer = -1;
        whileBoxIsUp(
            [&](QMessageBox& box) {
              EXPECT_LE(box.width(), size.width());
              // The 32 pixels are left for the title bar, which height() does not count: on
              // 1024x600 the box may be at most 568 high.
              EXPECT_LE(box.height(), size.height() - 32);
              ASSERT_FALSE(box.buttons().isEmpty());
              for (QAbstractButton* button : box.buttons()) {
                EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
                // A button can count as visible and still lie outside the box, so its rectangle is
                // mapped into the box's coordinates and must lie wholly inside.
                const QRect place(button->mapTo(&box, QPoint(0, 0)), button->size());
                EXPECT_TRUE(box.rect().contains(place)) << button->text().toStdString();
              }
              QPlainTextEdit* view = viewShowing(box, text);
              ASSERT_NE(view, nullptr) << "the long text scrolls, verbatim";
              EXPECT_TRUE(view->isReadOnly());
              // A maximum above 0 means that the text is taller than the view, so there is
              // something to scroll.
              EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
              EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0) << "no line wider than the box";
              for (QLabel* label : box.findChildren<QLabel*>()) {
                // A hidden label may still hold the long text; only one on show would display it
                // twice.
                if (label->isVisible()) {
                  EXPECT_NE(label->text(), text) << "the text shows once";
                }
              }
              // Sent to the widget with the focus, as a real key would be. If that is the
              // scrolling view, it must let Return through to the default button.
              QTest::keyClick(box.focusWidget() != nullptr ? box.focusWidget() : &box, Qt::Key_Return);
            },
            [&] { answer = row.show(); });
        EXPECT_EQ(answer, row.returnAnswer);
      }
    }
  }
}

// A description of a megabyte in one paragraph, as a broken server may send: it scrolls in a box
// that fits, as a short one does.
TEST(QtMessageDialog, AMegabyteOfTextScrollsToo) {
  // One piece is 32 characters long, so 31,250 of them make exactly 1,000,000, with no line break.
  // The trailing space stays, and the view must show it too.
  QString text;
  while (text.size() < 1000000) text += QStringLiteral("the drill's overlay and speech, ");
  platform::MessageDialogSpec spec = offer();
  spec.explanation = text;
  fakes::ScreenInfo screen;
  const std::unique_ptr<platform::MessageBoxes> boxes = platform::makeQtMessageBoxes(screen);
  // Starts as Cancel, so the Action expected at the end can only come from ShowDialog.
  platform::DialogButton answer = platform::DialogButton::Cancel;
  whileBoxIsUp(
      [&](QMessageBox& box) {
        EXPECT_LE(box.height(), screen.size.height() - 32);
        EXPECT_LE(box.width(), screen.size.width());
        QPlainTextEdit* view = viewShowing(box, text);
        ASSERT_NE(view, nullptr);
        EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
        for (QAbstractButton* button : box.buttons()) EXPECT_TRUE(button->isVisible());
        QTest::keyClick(box.focusWidget() != nullptr ? box.focusWidget() : &box, Qt::Key_Return);
      },
      [&] { answer = boxes->ShowDialog(spec); });
  EXPECT_EQ(answer, platform::DialogButton::Action);
}

}  // namespace
