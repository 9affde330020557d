#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPointer>
#include <QTest>

#include "platform/build_settings.h"
#include "support/app_fixture.h"
#include "help/about_box.h"

namespace {

class About : public AppTest {
 protected:
  AboutBox& box() {
    AboutBox* b = AboutBox::existing();
    if (b == nullptr) ADD_FAILURE() << "no About box";
    return *b;
  }
};

// Whether the label's text fits into it in the label's own font.
bool fits(const platform::Label& label) {
  label.ensurePolished();
  const QFontMetrics metrics(label.font());
  const QRect needed = metrics.boundingRect(label.Text());
  return metrics.horizontalAdvance(label.Text()) <= label.width() && metrics.height() <= label.height() &&
         needed.height() <= label.height();
}

TEST_F(About, ShowsTheNameTheVersionAndTheCredits) {
  startApp();
  EXPECT_TRUE(app->_CheckforUpdateAbout_Action());
  AboutBox& b = box();
  EXPECT_TRUE(b.isVisible());
  EXPECT_EQ(b.windowTitle(), QStringLiteral("About..."));
  EXPECT_EQ(b.centralWidget()->size(), QSize(264, 258));
  EXPECT_FALSE(b.windowFlags() & Qt::WindowMinimizeButtonHint);

  EXPECT_EQ(b.StaticText1->Text(), QStringLiteral("Quizmere"));
  EXPECT_EQ(b.StaticText3->Text(), QStringLiteral("Version:"));
  EXPECT_EQ(b.PushButton1->text(), QStringLiteral("Email Author"));
  EXPECT_EQ(b.PushButton2->text(), QStringLiteral("Visit Web Site"));
  EXPECT_FALSE(b.StaticText2->Text().isEmpty());

  b.StaticText1->ensurePolished();
  EXPECT_EQ(b.StaticText1->font().family(), QStringLiteral("Arial"));
  EXPECT_TRUE(b.StaticText1->font().bold());
  EXPECT_EQ(b.StaticText1->font().pixelSize(), 30);
  EXPECT_TRUE(b.StaticText1->alignment() & Qt::AlignHCenter);
  for (platform::Label* label : {b.StaticText3, b.StaticText4}) {
    label->ensurePolished();
    EXPECT_EQ(label->font().family(), QStringLiteral("Arial"));
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->font().pixelSize(), 12);
  }
  EXPECT_TRUE(b.StaticText4->alignment() & Qt::AlignRight);
  EXPECT_TRUE(b.PushButton1->font().bold());
  EXPECT_TRUE(b.PushButton2->font().bold());
  EXPECT_FALSE(b.PushButton1->Default());
  EXPECT_FALSE(b.PushButton2->Default());

  // Sized as the layout was drawn, each caption fits its label.
  EXPECT_TRUE(fits(*b.StaticText1));
  EXPECT_TRUE(fits(*b.StaticText3));
  EXPECT_TRUE(fits(*b.StaticText4));
}

TEST_F(About, VersionLabelShowsTheLongVersionExactly) {
  for (const QString& longVersion : {QStringLiteral("1.1.0"), QString(), QStringLiteral(" 2.0b3 (7) ")}) {
    SCOPED_TRACE(longVersion.toStdString());
    version.longVersion = longVersion;
    version.shortVersion = QStringLiteral("9.9.9");
    startApp();
    app->_CheckforUpdateAbout_Action();
    EXPECT_EQ(box().StaticText4->Text(), longVersion);
    closeAllWindows();
    app.reset();
  }
}

TEST_F(About, ButtonsOpenTheAuthorsAddressAndTheWebSiteAndLeaveTheBoxOpen) {
  startApp();
  app->_CheckforUpdateAbout_Action();
  QPointer<AboutBox> b = &box();
  const QString mail = QStringLiteral("mailto:") + QString::fromUtf8(build_settings::kAuthorEmail);
  const QString site = QString::fromUtf8(build_settings::kWebSite);

  QTest::mouseClick(b->PushButton1, Qt::LeftButton);
  EXPECT_EQ(AboutBox::existing(), b.data());
  QTest::mouseClick(b->PushButton2, Qt::LeftButton);
  EXPECT_EQ(AboutBox::existing(), b.data());
  b->PushButton1->Push();
  EXPECT_EQ(fake.urls.opened, (QStringList{mail, site, mail}));
  EXPECT_TRUE(b->isVisible());
}

TEST_F(About, AboutAgainBringsTheSameBoxForward) {
  startApp();
  app->_CheckforUpdateAbout_Action();
  QPointer<AboutBox> first = &box();
  app->_CheckforUpdateAbout_Action();
  EXPECT_EQ(AboutBox::existing(), first.data());
  int boxes = 0;
  for (const auto& w : platform::Window::openWindows())
    if (qobject_cast<AboutBox*>(w.data()) != nullptr) ++boxes;
  EXPECT_EQ(boxes, 1);
}

}  // namespace
