/*
 * Checks the About box and, in one larger test, the place, size and legibility of the captions in
 * five windows. The helpers measure a text in its control's own font and compare it with the room
 * the control or its style leaves for it. The tests start the application through the fixture,
 * open windows by an app action or by instance(), and then inspect the live widgets. The version
 * strings are set before startApp(), and the addresses that the buttons open are read from the
 * fixture's fake.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <algorithm>
#include <functional>

#include "app/app.h"
#include "drill/control_panel.h"
#include "editor/maintenance_window.h"
#include "help/about_box.h"
#include "platform/build_settings.h"
#include "support/app_fixture.h"
#include "update/self_test_window.h"
#include "update/update_settings.h"
#include "update/update_window.h"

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
  // Polishing can still change a widget's font, through the style or a style sheet, so it has to
  // come before the metrics are taken.
  label.ensurePolished();
  const QFontMetrics metrics(label.font());
  const QRect needed = metrics.boundingRect(label.Text());
  return metrics.horizontalAdvance(label.Text()) <= label.width() && metrics.height() <= label.height() &&
         needed.height() <= label.height();
}

// Whether a caption shows whole where its control draws it, in the control's own font: a label's
// text (wrapped, when the label wraps) in its contents, a button's in the part that the style
// gives to its text, a group box's title in the box. A line of text is drawn vertically centred
// (a title at its top), and its letters' ink must lie inside.
bool captionFits(const QWidget& control) {
  control.ensurePolished();
  const QFontMetricsF metrics(control.font());
  const QStyle& style = *control.style();
  // Vertically only the ink has to fit, not the full line height. With a room 20 high, a line
  // height of 14 and an ascent of 11, centring gives a top of 3 and a baseline of 14; ink from -9
  // to 3 around the baseline then covers 5 to 17 and fits.
  auto lineFits = [&](const QRectF& room, const QString& text, bool centred) {
    const QRectF ink = metrics.tightBoundingRect(text);
    const double top = centred ? (room.height() - metrics.height()) / 2 : 0;
    const double baseline = top + metrics.ascent();
    // Letters may reach past their advance on either side. An advance of 50 with ink from -1 to 51
    // needs a width of 52.
    return std::max(metrics.horizontalAdvance(text), ink.right()) - std::min(0.0, ink.left()) <= room.width() &&
           baseline + ink.top() >= 0 && baseline + ink.bottom() <= room.height();
  };
  if (const auto* label = qobject_cast<const QLabel*>(&control)) {
    const int margin = label->margin();
    // contentsRect() leaves out the frame but not the label's margin, so the margin is taken off
    // by hand.
    const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    // A label without AlignVCenter is measured as if its line began at the top of the room.
    if (!label->wordWrap()) return lineFits(room, label->text(), label->alignment() & Qt::AlignVCenter);
    // The rectangle returned can be larger than the room passed in, when the wrapped lines are too
    // many or a single word is too wide, and then contains() fails.
    const QRectF needed = metrics.boundingRect(room, Qt::TextWordWrap | label->alignment(), label->text());
    return QRectF(room).contains(needed);
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
    QStyleOptionButton option;
    // initFrom() takes over the rectangle, state and font metrics of the widget but not its text,
    // which has to be set separately.
    option.initFrom(button);
    option.text = button->text();
    // A radio button's contents leave out its round indicator; any other button is measured as a
    // push button.
    const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
    const QRect room = style.subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents,
                                            &option, button);
    return lineFits(room, button->text(), true);
  }
  if (const auto* box = qobject_cast<const QGroupBox*>(&control)) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxLabel;
    const QRect title = style.subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    // A title rectangle that reaches past the box fails, even if the line would fit into that
    // rectangle.
    return box->rect().contains(title) && lineFits(title, box->title(), false);
  }
  // A control of another type fails here, so a wrong table entry can't pass unmeasured.
  ADD_FAILURE() << control.objectName().toStdString() << " has no caption";
  return false;
}

// The controls with a caption inside the window's content area; the hidden data holders outside
// it are never seen.
QStringList captionedControls(QWidget& content) {
  QStringList names;
  for (QWidget* w : content.findChildren<QWidget*>()) {
    const bool captioned = qobject_cast<QLabel*>(w) != nullptr || qobject_cast<QAbstractButton*>(w) != nullptr ||
                           qobject_cast<QGroupBox*>(w) != nullptr;
    // A widget's position is relative to its parent, so it is mapped to the content area; controls
    // nested in another one would otherwise be compared at the wrong place.
    const QRect place(w->mapTo(&content, QPoint(0, 0)), w->size());
    // Qt's own parts of a control (a table's corner button) have no name of ours.
    const bool ours = !w->objectName().isEmpty() && !w->objectName().startsWith(QStringLiteral("qt_"));
    if (captioned && ours && content.rect().contains(place)) names << w->objectName();
  }
  // findChildren() returns the widgets in the order of the object tree. Sorting lets the caller
  // compare the names with its own sorted list.
  names.sort();
  return names;
}

TEST_F(About, ShowsTheNameTheVersionAndTheCredits) {
  startApp();
  EXPECT_TRUE(app->_CheckforUpdateAbout_Action());
  AboutBox& b = box();
  EXPECT_TRUE(b.isVisible());
  EXPECT_EQ(b.windowTitle(), QStringLiteral("About..."));
  // The central widget's size leaves out the window frame, which depends on the platform.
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

// Every caption of every window fits its control in the desktop's default font, the controls
// at their places and sizes.
TEST_F(About, EveryCaptionOfEveryWindowFitsItsControl) {
  // The About box shows this string in StaticText4, which is 59 pixels wide, so whether that
  // caption fits depends on the value chosen here.
  version.longVersion = QStringLiteral("1.1.0");
  startApp();
  // This is a copy: current() gives a reference to the shared settings, and the end of the test
  // writes the copy back so that later tests don't see the changed host.
  const UpdateSettings saved = UpdateSettings::current();
  UpdateSettings::current().host = QStringLiteral("127.0.0.1:9");  // the check's reply never matters here

  struct Control {
    const char* name;
    QRect place;  // in the content area
  };
  struct Row {
    const char* window;
    // Called in the loop below, so a window is opened when its row is reached and not while the
    // table is built.
    std::function<platform::Window&()> open;
    std::vector<Control> captions;
  };
  // Places are x, y, width and height relative to the content area, also for controls that lie on
  // a group box. MySee at 152, 38 is thus 13 to the right of and 21 below the corner of GroupBox1
  // at 139, 17.
  const Row rows[] = {
      {"Control Panel", [] () -> platform::Window& { return Window1::instance(); },
       {{"GroupBox1", {139, 17, 80, 100}}, {"MySee", {152, 38, 51, 20}}, {"MyHear", {152, 63, 56, 20}},
        {"SeeHear", {152, 88, 56, 20}}, {"MyStart", {20, 168, 80, 20}}, {"MyStop", {139, 168, 80, 20}},
        {"StaticText1", {20, 16, 100, 20}}, {"StaticText4", {21, 131, 92, 20}}}},
      {"Maintenance", [] () -> platform::Window& { return Maintenance::instance(); },
       {{"LoadTestFile", {319, 15, 118, 20}}, {"SaveTest", {233, 145, 100, 20}}, {"StaticText4", {20, 14, 120, 22}},
        {"StaticText5", {20, 168, 425, 22}}, {"StaticText6", {20, 144, 74, 20}}, {"DeleteTest", {152, 15, 105, 20}},
        {"StaticText8", {20, 299, 203, 20}}, {"StaticText9", {235, 299, 210, 20}}, {"AddQA", {21, 517, 102, 20}},
        {"DeleteQA", {176, 517, 102, 20}}, {"UpdateQA", {343, 517, 102, 20}}, {"StaticText10", {153, 51, 292, 84}},
        {"ClearInfo", {345, 145, 100, 20}}}},
      {"Self Test", [] () -> platform::Window& { return selfTest::instance(); },
       {{"StaticText1", {38, 20, 67, 20}}, {"StaticText2", {103, 20, 72, 20}}, {"PushButton1", {28, 61, 157, 21}}}},
      {"Update", [] () -> platform::Window& { return updateWindow::instance(); },
       {{"StaticText1", {20, 19, 266, 20}}, {"PushButton1", {208, 80, 72, 20}}}},
      {"About", [] () -> platform::Window& { return AboutBox::instance(); },
       {{"PushButton1", {72, 180, 120, 21}}, {"PushButton2", {72, 217, 120, 21}}, {"StaticText2", {80, 86, 104, 87}},
        {"StaticText1", {20, 20, 224, 45}}, {"StaticText3", {77, 60, 56, 20}}, {"StaticText4", {128, 60, 59, 20}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.window);
    platform::Window& window = row.open();
    QWidget& content = *window.centralWidget();
    QStringList listed;
    for (const Control& c : row.captions) {
      SCOPED_TRACE(c.name);
      listed << QString::fromLatin1(c.name);
      auto* control = content.findChild<QWidget*>(QString::fromLatin1(c.name));
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(QRect(control->mapTo(&content, QPoint(0, 0)), control->size()), c.place);
      // Labels and buttons have a "text" property and group boxes a "title"; the one that a
      // control lacks converts to an empty string, so the message can print both.
      EXPECT_TRUE(captionFits(*control)) << "\"" << control->property("text").toString().toStdString()
                                         << control->property("title").toString().toStdString() << "\" in "
                                         << control->font().toString().toStdString();
    }
    listed.sort();
    // The comparison works both ways: it also fails when a listed control has no caption or lies
    // partly outside the content area.
    EXPECT_EQ(listed.join(u' ').toStdString(), captionedControls(content).join(u' ').toStdString())
        << "every caption in the content area is in the table";
  }
  closeAllWindows();
  UpdateSettings::current() = saved;
}

TEST_F(About, VersionLabelShowsTheLongVersionExactly) {
  // The empty string and the one with outer spaces show that the label neither substitutes a text
  // nor trims it.
  for (const QString& longVersion : {QStringLiteral("1.1.0"), QString(), QStringLiteral(" 2.0b3 (7) ")}) {
    SCOPED_TRACE(longVersion.toStdString());
    version.longVersion = longVersion;
    // A different short version makes the test fail if the label shows the wrong one of the two.
    version.shortVersion = QStringLiteral("9.9.9");
    startApp();
    app->_CheckforUpdateAbout_Action();
    EXPECT_EQ(box().StaticText4->Text(), longVersion);
    closeAllWindows();
    // Each pass needs an application of its own, started after the version was changed.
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
  // One list holds the addresses in the order of opening, so this checks both buttons and also
  // that Push() does the same as a mouse click.
  EXPECT_EQ(fake.urls.opened, (QStringList{mail, site, mail}));
  EXPECT_TRUE(b->isVisible());
}

TEST_F(About, AboutAgainBringsTheSameBoxForward) {
  startApp();
  app->_CheckforUpdateAbout_Action();
  QPointer<AboutBox> first = &box();
  app->_CheckforUpdateAbout_Action();
  EXPECT_EQ(AboutBox::existing(), first.data());
  // existing() could return the first box even if a second had been opened, so the open windows
  // are counted by type as well.
  int boxes = 0;
  for (const auto& w : platform::Window::openWindows())
    if (qobject_cast<AboutBox*>(w.data()) != nullptr) ++boxes;
  EXPECT_EQ(boxes, 1);
}

}  // namespace
