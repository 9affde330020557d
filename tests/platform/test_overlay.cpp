// The overlay window, its drawing context and the text layout, on offscreen pictures.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include "platform/drawing_context.h"
#include "platform/overlay_window.h"
#include "platform/text_layout.h"

namespace {

// Lays fonts out as the text layout promises to: one point per unit.
QFontMetricsF metricsAt(double points, bool bold) {
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    return image;
  }();
  QFont font = QGuiApplication::font();
  font.setBold(bold);
  font.setPointSizeF(points);
  return QFontMetricsF(font, &device);
}

QImage blankImage(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// The rows and columns that hold any ink; an empty rectangle when there is none.
QRect inkBounds(const QImage& image) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

class FixedFont : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = QGuiApplication::font();
    QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
    ASSERT_EQ(QFontInfo(QGuiApplication::font()).family(), QStringLiteral("DejaVu Sans"));
  }
  void TearDown() override { QGuiApplication::setFont(saved_); }

 private:
  QFont saved_;
};

TEST(DrawingContext, CountsYUpwardFromTheBottomClearsAndBlends) {
  QImage picture = blankImage(40, 30);
  platform::DrawingContext context(&picture);
  context.SetRGBFillColor(1, 0, 0, 1);
  context.FillRect(platform::MakeRect(0, 0, 40, 10));  // the bottom ten rows
  context.Flush();
  EXPECT_EQ(picture.pixel(5, 29), qRgba(255, 0, 0, 255));
  EXPECT_EQ(picture.pixel(5, 20), qRgba(255, 0, 0, 255));
  EXPECT_EQ(qAlpha(picture.pixel(5, 19)), 0);

  context.ClearRect(platform::MakeRect(0, 0, 20, 30));  // the left half, top to bottom
  context.SetRGBFillColor(0, 0, 1, 0.4);
  context.FillRect(platform::MakeRect(0, 0, 40, 30));
  context.FillRect(platform::MakeRect(0, 0, 40, 30));
  context.Flush();
  // Two washes of 0.4 over nothing leave 1 - 0.6 x 0.6 of cover.
  EXPECT_NEAR(qAlpha(picture.pixel(5, 29)), 163, 1);
  EXPECT_NEAR(qBlue(picture.pixel(5, 29)), 163, 1);
  EXPECT_EQ(qRed(picture.pixel(5, 29)), 0);
  // Where red was, it shows through.
  EXPECT_EQ(qAlpha(picture.pixel(30, 29)), 255);
  EXPECT_NEAR(qRed(picture.pixel(30, 29)), 92, 1);
  EXPECT_NEAR(qBlue(picture.pixel(30, 29)), 163, 1);
}

TEST_F(FixedFont, TextLayoutBreaksTheTextIntoLinesNoWiderThanAsked) {
  const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog and keeps running far away. "
                                      "Pneumonoultramicroscopicsilicovolcanoconiosis");
  platform::TextStyle style;
  style.SetBold(true);
  platform::TextLayout layout;
  layout.SetText(text);
  layout.SetRunStyle(style);
  style.SetSize(30);  // set after the style was given: the layout follows it
  const double width = 400;
  const QFontMetricsF metrics = metricsAt(30, true);

  int start = 0;
  int lines = 0;
  while (start < text.size()) {
    const int end = layout.BreakLine(start, width);
    ASSERT_GT(end, start);
    double before = -1, after = 0, ascent = 0, descent = 0;
    layout.MeasureText(start, end - start, before, after, ascent, descent);
    EXPECT_EQ(before, 0.0);
    EXPECT_LE(after, width) << text.mid(start, end - start).toStdString();
    if (end < text.size()) {
      // As full as it could be: with the next word the line would be too wide.
      qsizetype nextWordEnd = text.indexOf(u' ', end);
      if (nextWordEnd < 0) nextWordEnd = text.size();
      double longer = 0, a = 0, d = 0;
      layout.MeasureText(start, static_cast<int>(nextWordEnd) - start, before, longer, a, d);
      EXPECT_GT(longer, width) << text.mid(start, end - start).toStdString();
    }
    EXPECT_DOUBLE_EQ(ascent, metrics.ascent());
    EXPECT_DOUBLE_EQ(descent, metrics.descent());
    EXPECT_GT(descent, 0.0);
    start = end;
    ++lines;
  }
  EXPECT_EQ(start, text.size());
  EXPECT_GE(lines, 4);  // the long word alone is wider than the line and is broken too
  EXPECT_EQ(layout.BreakLine(text.size(), width), text.size());
}

TEST_F(FixedFont, TextLayoutCountsUtf16AndMeasuresAnyStretch) {
  platform::TextStyle style;
  style.SetSize(20);
  platform::TextLayout layout;
  const QString text = QString::fromUtf8("a\xF0\x9F\x98\x80" "bc");  // a, one emoji of two code units, b, c
  ASSERT_EQ(text.size(), 5);
  layout.SetText(text);
  layout.SetRunStyle(style);
  // At no width every line holds one character; the emoji is never cut in half.
  std::vector<int> ends;
  for (int start = 0; start < text.size();) ends.push_back(start = layout.BreakLine(start, 0));
  EXPECT_EQ(ends, (std::vector<int>{1, 3, 4, 5}));

  // A stretch that is no recorded line is measured as one line of its own.
  double before = 0, after = 0, ascent = 0, descent = 0;
  layout.SetText(QStringLiteral("Hello world"));
  layout.MeasureText(6, 5, before, after, ascent, descent);
  EXPECT_NEAR(after, metricsAt(20, false).horizontalAdvance(QStringLiteral("world")), 0.5);

  // Breaking may begin anywhere.
  EXPECT_EQ(layout.BreakLine(6, 1000), 11);
  EXPECT_EQ(layout.BreakLine(-1, 1000), -1);
}

TEST_F(FixedFont, TextLayoutDrawsALineAtItsBaselineCountingYUpward) {
  QImage picture = blankImage(300, 200);
  platform::DrawingContext context(&picture);
  platform::TextStyle style;
  style.SetSize(40);
  style.SetTextColor(Qt::black);
  platform::TextLayout layout;
  layout.SetText(QStringLiteral("Hg Hg"));
  layout.SetRunStyle(style);
  layout.DrawText(0, 5, 10, 50);  // no context yet: nothing
  context.Flush();
  EXPECT_TRUE(inkBounds(picture).isEmpty());

  const int end = layout.BreakLine(0, 1000);
  ASSERT_EQ(end, 5);
  layout.SetContext(context);
  layout.DrawText(0, end, 10, 50);
  context.Flush();
  const QFontMetricsF metrics = metricsAt(40, false);
  const QRect ink = inkBounds(picture);
  ASSERT_FALSE(ink.isEmpty());
  // The baseline is 50 above the bottom edge: row 150 counted from the top.
  EXPECT_GE(ink.top(), 150 - metrics.ascent() - 1);
  EXPECT_LT(ink.top(), 150 - metrics.capHeight() + 2);  // the H reaches up to its cap height
  EXPECT_GT(ink.bottom(), 150 + 2);                     // the g hangs below the baseline
  EXPECT_LE(ink.bottom(), 150 + metrics.descent() + 1);
  EXPECT_GE(ink.left(), 10);
  EXPECT_LE(ink.left(), 15);
}

class Probe final : public platform::OverlayWindow {
 public:
  int boundsChanges = 0;

 protected:
  void Event_WindowBoundsChanged() override { ++boundsChanges; }
};

TEST(OverlayWindow, IsAFramelessTopWindowThatTakesNeitherFocusNorClicks) {
  Probe overlay;
  ASSERT_EQ(overlay.Create(0, 20, 320, 240), 0);
  QWidget* widget = overlay.widget();
  ASSERT_NE(widget, nullptr);
  const Qt::WindowFlags flags = widget->windowFlags();
  for (Qt::WindowType flag : {Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowTransparentForInput,
                              Qt::WindowDoesNotAcceptFocus})
    EXPECT_TRUE(flags.testFlag(flag)) << flag;
  EXPECT_TRUE(widget->testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_TRUE(widget->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_EQ(widget->geometry(), QRect(0, 20, 320, 240));
  EXPECT_EQ(overlay.Width(), 320);
  EXPECT_EQ(overlay.Height(), 240);
  EXPECT_FALSE(overlay.IsShown());

  // Right after Create it is transparent, and it shows what the context draws.
  const QImage first = overlay.Picture();
  ASSERT_EQ(first.size(), QSize(320, 240));
  EXPECT_EQ(first.format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_TRUE(inkBounds(first).isEmpty());
  overlay.Context().SetRGBFillColor(0, 1, 0, 1);
  overlay.Context().FillRect(platform::MakeRect(0, 0, 320, 1));
  overlay.Context().Flush();
  overlay.Flush();
  EXPECT_EQ(overlay.Picture().pixel(0, 239), qRgba(0, 255, 0, 255));

  overlay.Show();
  EXPECT_TRUE(overlay.IsShown());
  EXPECT_FALSE(QGuiApplication::focusWindow() == widget->windowHandle());
  EXPECT_EQ(overlay.boundsChanges, 0);  // showing it at the size it was made is no change

  // A new size is a bounds change, with a fresh picture of that size; the same size is none.
  widget->resize(200, 100);
  EXPECT_EQ(overlay.boundsChanges, 1);
  EXPECT_EQ(overlay.Width(), 200);
  EXPECT_EQ(overlay.Picture().size(), QSize(200, 100));
  EXPECT_TRUE(inkBounds(overlay.Picture()).isEmpty());
  widget->resize(200, 100);
  EXPECT_EQ(overlay.boundsChanges, 1);
  overlay.Hide();
  EXPECT_FALSE(overlay.IsShown());
}

TEST(OverlayWindow, AWindowThatCouldNotBeMadeDoesNothingHarmful) {
  for (const QSize size : {QSize(0, 100), QSize(100, 0), QSize(-5, 10)}) {
    Probe overlay;
    EXPECT_NE(overlay.Create(0, 20, size.width(), size.height()), 0) << size.width() << "x" << size.height();
    EXPECT_EQ(overlay.widget(), nullptr);
    overlay.Show();
    EXPECT_FALSE(overlay.IsShown());
    overlay.Hide();
    platform::DrawingContext& context = overlay.Context();
    context.ClearRect(platform::MakeRect(0, 0, 10, 10));
    context.SetRGBFillColor(1, 1, 1, 1);
    context.FillRect(platform::MakeRect(0, 0, 10, 10));
    context.Flush();
    overlay.Flush();
    EXPECT_EQ(overlay.Width(), 0);
    EXPECT_EQ(overlay.Height(), 0);
    EXPECT_TRUE(overlay.Picture().isNull());
  }
}

}  // namespace
