// The overlay's renderer: the size it chooses, the lines it draws and where, on offscreen pictures.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QTextLayout>
#include <QWindow>

#include "drill/module1.h"
#include "drill/draw_code.h"
#include "drill/drill_overlay.h"
#include "platform/drawing_context.h"
#include "platform/text_functions.h"
#include "platform/text_layout.h"
#include "support/recording_context.h"

namespace {


// The wash, as premultiplied components of a picture: 247, 230, 84 at alpha 0.4.
constexpr int kWashRed = 99;
constexpr int kWashGreen = 92;
constexpr int kWashBlue = 34;
constexpr int kWashAlpha = 102;

bool isWash(QRgb pixel) {
  return std::abs(qRed(pixel) - kWashRed) <= 1 && std::abs(qGreen(pixel) - kWashGreen) <= 1 &&
         std::abs(qBlue(pixel) - kWashBlue) <= 1 && std::abs(qAlpha(pixel) - kWashAlpha) <= 1;
}

int countPixels(const QImage& picture, bool (*test)(QRgb)) {
  int n = 0;
  for (int y = 0; y < picture.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < picture.width(); ++x) n += test(line[x]) ? 1 : 0;
  }
  return n;
}

// Metrics of the renderer's bold text at a size, one point per unit.
struct Metrics {
  double ascent = 0;
  double descent = 0;
  std::int32_t height = 0;  // ascent plus descent, made whole
};

Metrics boldAt(double points) {
  QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  device.setDotsPerMeterX(2835);
  device.setDotsPerMeterY(2835);
  QFont font = QGuiApplication::font();
  font.setBold(true);
  font.setPointSizeF(points);
  const QFontMetricsF metrics(font, &device);
  return {metrics.ascent(), metrics.descent(), platform::toWhole(metrics.ascent() + metrics.descent())};
}

double boldAdvance(const QString& text, double points) {
  QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  device.setDotsPerMeterX(2835);
  device.setDotsPerMeterY(2835);
  QFont font = QGuiApplication::font();
  font.setBold(true);
  font.setPointSizeF(points);
  return QFontMetricsF(font, &device).horizontalAdvance(text);
}

// How many lines the text takes at a size and line width.
int linesAt(const QString& text, double points, double width) {
  platform::TextStyle style;
  style.SetBold(true);
  style.SetSize(points);
  platform::TextLayout layout;
  layout.SetText(text);
  layout.SetRunStyle(style);
  int n = 0;
  for (int start = 0; start < text.size(); ++n) start = layout.BreakLine(start, width);
  return n;
}

QString words(int count) {
  QStringList list;
  for (int i = 0; i < count; ++i) list << QStringLiteral("capital%1").arg(i % 10);
  return list.join(u' ');
}

class Renderer : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = QGuiApplication::font();
    QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
    ASSERT_EQ(QFontInfo(QGuiApplication::font()).family(), QStringLiteral("DejaVu Sans"));
  }
  void TearDown() override { QGuiApplication::setFont(saved_); }

  // The overlay as start-up makes it for a screen of this available size.
  void makeWindow(int width, int height) {
    module1.Scale = platform::toWhole(width / 340.0);
    module1.w = std::make_unique<MyOverlayWindowMBS>();
    ASSERT_EQ(module1.w->Create(0, 20, width, height), 0);
  }

  // Draws the text through a recording context of the window's size.
  std::vector<platform::TextRun> draw(const QString& text) {
    module1.TheText = text;
    picture = QImage(module1.w->Width(), module1.w->Height(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    RecordingContext context(&picture);
    DrawCode::Draw(context, module1.w->Width(), module1.w->Height());
    context.Flush();
    return context.runs;
  }

  // The runs follow each other through the text from its beginning.
  static void expectConsecutive(const std::vector<platform::TextRun>& runs) {
    int offset = 0;
    for (const platform::TextRun& run : runs) {
      EXPECT_EQ(run.offset, offset);
      EXPECT_GT(run.length, 0);
      offset += run.length;
    }
  }

  QImage picture;
  Module1 module1;  // the drill state, fresh for each test

 private:
  QFont saved_;
};

TEST_F(Renderer, AShortQuestionStandsOnTheCentreLineAtTheFirstStep) {
  makeWindow(1280, 820);
  ASSERT_EQ(module1.Scale, 3);
  const QString question = QStringLiteral("What city is the capital of Utah?");
  const auto runs = draw(question);
  ASSERT_EQ(runs.size(), 1u);
  const platform::TextRun& line = runs[0];
  EXPECT_EQ(line.pointSize, 60.0);
  EXPECT_EQ(line.offset, 0);
  EXPECT_EQ(line.length, question.size());
  EXPECT_EQ(line.color, QColor(Qt::black));

  const Metrics m = boldAt(60);
  // Its box, ascent plus descent tall, stands on the centre line: the baseline a descent above.
  EXPECT_DOUBLE_EQ(line.y, (820 + m.height) / 2.0 + m.descent - m.height / 2.0);
  EXPECT_NEAR(line.y - m.descent, 410.0, 1e-9);
  // Centred in the band from x = 20 to the right edge.
  const double slack = 1260 - boldAdvance(question, 60);
  EXPECT_NEAR(line.x, 20 + platform::toWhole(slack / 2), 1.0);

  // The ink is inside that box (rows counted from the top: 410 - height to 410).
  int top = picture.height(), bottom = -1, left = picture.width();
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (qAlpha(picture.pixel(x, y)) > 0) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
      }
  ASSERT_GE(bottom, 0) << "no text drawn";
  EXPECT_GE(top, 410 - m.height - 1);
  EXPECT_LE(bottom, 410 + 1);
  EXPECT_GE(left, line.x - 1);

  // The text went into the given context; the window's own context holds only the wash.
  EXPECT_EQ(module1.CT, &module1.w->Context());
  const QImage own = module1.w->Picture();
  EXPECT_EQ(countPixels(own, isWash), own.width() * own.height());
}

TEST_F(Renderer, SeveralLinesStepDownFromTheTopOfABlockHalfALineAboveTheCentre) {
  makeWindow(1280, 820);
  const QString text = words(16);
  const auto runs = draw(text);
  ASSERT_GE(runs.size(), 2u);
  expectConsecutive(runs);
  EXPECT_EQ(runs.back().offset + runs.back().length, text.size());
  EXPECT_EQ(runs[0].pointSize, 60.0);

  const Metrics m = boldAt(60);
  const auto n = static_cast<std::int32_t>(runs.size());
  EXPECT_DOUBLE_EQ(runs[0].y, (820 + m.height * n) / 2.0 + m.descent - m.height / 2.0);
  for (size_t i = 1; i < runs.size(); ++i) EXPECT_DOUBLE_EQ(runs[i].y, runs[i - 1].y - m.height);
  // The middle of the block lies half a line above the window's centre.
  const double blockTop = runs[0].y - m.descent + m.height;
  const double blockBottom = runs.back().y - m.descent;
  EXPECT_NEAR((blockTop + blockBottom) / 2, 410 + m.height / 2.0, 0.5);
  // Each line is centred by its own slack.
  for (const platform::TextRun& run : runs) {
    const QString shown = text.mid(run.offset, run.length).trimmed();
    EXPECT_NEAR(run.x, 20 + platform::toWhole((1260 - boldAdvance(shown, 60)) / 2), 1.0) << shown.toStdString();
  }
}

TEST_F(Renderer, ChoosesTheLargestStepAtWhichTheLinesFit) {
  makeWindow(1280, 400);
  const QString text = words(40);
  const auto runs = draw(text);
  ASSERT_FALSE(runs.empty());
  const double points = runs[0].pointSize;
  const int step = static_cast<int>(points / 3);
  ASSERT_EQ(step * 3, points);
  ASSERT_LT(step, 20) << "the text should not fit at the first step";
  ASSERT_GT(step, 10) << "the text should fit above the last step";
  // Every line counts as tall as the first.
  const int lines = linesAt(text, points, 1260);
  EXPECT_EQ(static_cast<int>(runs.size()), lines);
  EXPECT_LE(boldAt(points).height * lines, 0.8 * 400);
  EXPECT_GT(boldAt(points + 3).height * linesAt(text, points + 3, 1260), 0.8 * 400);
  expectConsecutive(runs);
}

TEST_F(Renderer, AnExactFitFitsAndOneRowLessShrinks) {
  // A text of four lines at the first step, in a window where they fill exactly four fifths.
  QString text;
  for (int count = 1; count < 200; ++count)
    if (linesAt(words(count), 60, 1260) == 4) {
      text = words(count);
      break;
    }
  ASSERT_FALSE(text.isEmpty());
  const std::int32_t h = boldAt(60).height;
  const int height = 5 * h;
  ASSERT_EQ(0.8 * height, 4.0 * h);

  makeWindow(1280, height);
  auto runs = draw(text);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].pointSize, 60.0);

  module1.w->widget()->resize(1280, height - 1);
  module1.w->widget()->show();
  QCoreApplication::processEvents();  // the window system tells of the new size
  ASSERT_EQ(module1.w->Height(), height - 1);
  runs = draw(text);
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs[0].pointSize, 57.0);
}

TEST_F(Renderer, ATextTooLongAtTheLastStepShowsTheLinesThatFitInTheBound) {
  makeWindow(1280, 820);
  const QString text = words(400);
  const auto runs = draw(text);
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs[0].pointSize, 30.0);
  const Metrics m = boldAt(30);
  const std::int32_t bound = platform::toWhole(0.8 * 820);
  const std::int32_t n = platform::toWhole(static_cast<double>(bound) / m.height);
  ASSERT_LT(n, linesAt(text, 30, 1260));
  EXPECT_EQ(static_cast<std::int32_t>(runs.size()), n);
  expectConsecutive(runs);
  // The block is placed for the lines drawn, not for all of them.
  EXPECT_DOUBLE_EQ(runs[0].y, (820 + m.height * n) / 2.0 + m.descent - m.height / 2.0);
  EXPECT_GE(runs.back().y - m.descent, (820 - m.height * n) / 2.0 - 0.5);
}

TEST_F(Renderer, AnEmptyTextLeavesOnlyTheTranslucentYellowOverEverything) {
  makeWindow(680, 300);
  // Whatever it showed before goes.
  module1.TheText = QStringLiteral("Juneau");
  module1.w->drawwindow();
  QImage shown = module1.w->Picture();
  ASSERT_LT(countPixels(shown, isWash), shown.width() * shown.height());

  module1.TheText.clear();
  module1.w->drawwindow();
  shown = module1.w->Picture();
  EXPECT_EQ(countPixels(shown, isWash), shown.width() * shown.height());
  EXPECT_TRUE(draw(QString()).empty());
}

TEST_F(Renderer, RedrawsAreRepeatableAndABoundsChangeRedrawsAtTheNewSize) {
  makeWindow(1280, 820);
  module1.TheText = QStringLiteral("What city is the capital of Hawaii?");
  module1.w->drawwindow();
  const QImage first = module1.w->Picture();
  module1.w->drawwindow();
  EXPECT_EQ(module1.w->Picture(), first);

  module1.w->Show();
  module1.w->widget()->resize(640, 400);
  QCoreApplication::processEvents();
  const QImage resized = module1.w->Picture();
  ASSERT_EQ(resized.size(), QSize(640, 400));
  const int washed = countPixels(resized, isWash);
  EXPECT_GT(washed, 640 * 400 / 2);
  EXPECT_LT(washed, 640 * 400);  // the text is on it too
}

// The overlay's picture as the renderer's steps give it when every pass lays out the whole text
// (Qt's own layout of all of it): the wash, then the lines that fit, from the top of the block.
QImage wholeLayoutPicture(const QString& text, int width, int height, std::int32_t scale) {
  QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  device.setDotsPerMeterX(2835);
  device.setDotsPerMeterY(2835);
  QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  platform::DrawingContext context(&picture);
  const platform::Rect whole = platform::MakeRect(0, 0, width, height);
  context.ClearRect(whole);
  context.SetRGBFillColor(247.0 / 255.0, 230.0 / 255.0, 84.0 / 255.0, 0.4);
  context.FillRect(whole);
  context.Flush();

  const std::int32_t lineWidth = width - 20;
  double descent = 0;
  std::unique_ptr<QTextLayout> layout;
  std::vector<std::int32_t> heights, slacks;
  std::int32_t n = 0, h1 = 0, points = 0;
  for (std::int32_t step = 20;; --step) {
    QFont font = QGuiApplication::font();
    font.setBold(true);
    points = std::max(step * scale, 1);
    font.setPointSizeF(points);
    layout = std::make_unique<QTextLayout>(text, QFont(font, &device));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    heights.clear();
    slacks.clear();
    for (;;) {
      QTextLine line = layout->createLine();
      if (!line.isValid()) break;
      line.setLineWidth(lineWidth);
      descent = line.descent();
      heights.push_back(platform::toWhole(line.ascent() + line.descent()));
      slacks.push_back(platform::toWhole(lineWidth - line.naturalTextWidth()));
    }
    layout->endLayout();
    n = static_cast<std::int32_t>(heights.size());
    if (n == 0) return picture;
    h1 = heights[0];
    if (h1 * n <= 0.8 * height) break;
    if (step - 1 >= 10) continue;
    const std::int32_t bound = platform::toWhole(0.8 * height);
    if (bound < h1 * n) n = platform::toWhole(static_cast<double>(bound) / h1);
    break;
  }
  double y = static_cast<double>(height + h1 * n) / 2.0;
  for (std::int32_t i = 0; i < n; ++i) {
    const QTextLine line = layout->lineAt(i);
    platform::TextRun run;
    run.offset = line.textStart();
    run.length = line.textLength();
    run.x = 20 + platform::toWhole(slacks[i] / 2.0);
    run.y = y + descent - heights[i] / 2.0;
    run.pointSize = points;
    run.color = Qt::black;
    run.glyphs = line.glyphRuns();
    run.glyphOrigin = QPointF(line.x(), line.y() + line.ascent());
    context.DrawTextRun(run);
    y -= heights[i];
  }
  context.Flush();
  return picture;
}

TEST_F(Renderer, ThePictureIsTheOneThatLayingOutTheWholeTextGives) {
  struct Case {
    const char* name;
    int width, height;
    QString text;
  };
  const QString bracket(QChar(0x2329));  // drawn from another font, with a deeper descent
  const Case cases[] = {
      {"a short question", 1280, 820, QStringLiteral("What city is the capital of Utah?")},
      {"several lines", 1280, 820, words(16)},
      {"shrunk to fit", 1280, 400, words(40)},
      {"too long at the last step", 1280, 820, words(400)},
      {"too long, a line from another font at its end", 1280, 820, words(400) + u' ' + bracket},
      {"too long, a line from another font among those shown", 1280, 820, bracket + u' ' + words(400)},
      {"a long text at 4K", 3840, 2180, words(6000)},
      {"right-to-left words in a long text", 1280, 820, words(300) + QString::fromUtf8(" \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D ") + words(3000)},
      {"one long word", 1280, 820, QStringLiteral("x").repeated(20000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeWindow(c.width, c.height);
    module1.TheText = c.text;
    module1.w->drawwindow();
    const QImage expected = wholeLayoutPicture(c.text, c.width, c.height, module1.Scale);
    EXPECT_TRUE(module1.w->Picture() == expected);
  }
}

TEST_F(Renderer, AWindowThatCouldNotBeMadeIsDrawnWithoutHarm) {
  module1.Scale = 3;
  module1.w = std::make_unique<MyOverlayWindowMBS>();
  ASSERT_NE(module1.w->Create(0, 20, 0, 20), 0);
  module1.TheText = QStringLiteral("What city is the capital of Ohio?");
  module1.w->drawwindow();
  module1.w->Show();
  module1.w->Hide();
  EXPECT_TRUE(module1.w->Picture().isNull());
}

}  // namespace
