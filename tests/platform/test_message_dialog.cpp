#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/qt_services.h"

namespace {

// Runs `inspect` on the message box that `show` opens, from inside its modal loop.
void whileBoxIsUp(const std::function<void(QMessageBox&)>& inspect, const std::function<void()>& show) {
  bool inspected = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || inspected) return;
    inspected = true;
    inspect(*box);
    if (box->isVisible()) box->done(0);  // what inspect left open
  });
  poll.start(5);
  show();
  poll.stop();
  EXPECT_TRUE(inspected);
}

QLabel* label(QMessageBox& box, const char* name) { return box.findChild<QLabel*>(QString::fromLatin1(name)); }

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
        EXPECT_EQ(text->textFormat(), Qt::PlainText);
        EXPECT_EQ(text->text(), QStringLiteral("Version <i>2</i> is now available."));
        EXPECT_EQ(info->textFormat(), Qt::PlainText);
        EXPECT_EQ(info->text(), kMarkup);
        EXPECT_FALSE(info->openExternalLinks());
        EXPECT_FALSE(info->textInteractionFlags() & Qt::LinksAccessibleByMouse);
        EXPECT_FALSE(info->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);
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
    std::function<void(QMessageBox&)> press;
    platform::DialogButton answer;
  };
  const Row rows[] = {
      {"Return", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, platform::DialogButton::Action},
      {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, platform::DialogButton::Cancel},
      {"Go to Website",
       [](QMessageBox& box) {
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

}  // namespace
