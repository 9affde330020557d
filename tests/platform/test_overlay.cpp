// The overlay window, its drawing context and the text layout, on offscreen pictures.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QThread>
#include <atomic>
#include <cstring>
#include <functional>
#include <vector>
#include <QWindow>

#include "platform/concurrency.h"
#include "platform/drawing_context.h"
#include "platform/overlay_window.h"
#include "platform/text_layout.h"
#include "support/recording_context.h"

namespace {

// A paint device of 72 dots per inch, on which one point is one unit, as the text layout promises.
QImage& pointDevice() {
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    return image;
  }();
  return device;
}

// Lays fonts out as the text layout promises to: one point per unit.
QFontMetricsF metricsAt(double points, bool bold) {
  QFont font = QGuiApplication::font();
  font.setBold(bold);
  font.setPointSizeF(points);
  return QFontMetricsF(font, &pointDevice());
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

// Texts on which a window of the text could break lines otherwise than the whole text does.
struct LongText {
  const char* name;
  QString text;
};

std::vector<LongText> longTexts() {
  const QString words = QStringLiteral("The capital of Vermont is Montpelier, the smallest of all. ").repeated(60);
  return {
      {"words", words},
      {"one long word", QStringLiteral("x").repeated(3000) + QStringLiteral(" end")},
      {"words, then a word longer than a line", words.left(700) + QStringLiteral("W").repeated(900) + words.left(500)},
      {"digits and signs before the first letter", QStringLiteral("1,234.5 (67) + 89 = ").repeated(120) + words},
      {"runs of spaces", QStringLiteral("Juneau        Boise                              ").repeated(80)},
      {"combining marks", QString::fromUtf8("e\xCC\x81\xCC\x82\xCC\x83 ").repeated(500) + QString::fromUtf8("a\xCC\x81").repeated(900)},
      {"ideographs, no spaces", QString::fromUtf8("\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD\xE3\x81\xAF").repeated(500)},
      {"emoji sequences", QString::fromUtf8("Family \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 and flags "
                                             "\xF0\x9F\x87\xBA\xF0\x9F\x87\xB8\xF0\x9F\x87\xA8\xF0\x9F\x87\xA6 ").repeated(200)},
      {"quotation marks and dashes", QString::fromUtf8("\xE2\x80\x9CQuoted\xE2\x80\x9D \xE2\x80\x94 \xC2\xABguillemets\xC2\xBB, ok. ").repeated(200)},
      {"a character from another font far from the start",
       words.left(3000) + QChar(0x2329) + words.left(5000) + QChar(0x2329) + words},
      {"Hebrew in the middle", words.left(1500) + QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D ").repeated(40) + words},
      {"brackets between right-to-left letters far apart",
       QStringLiteral("a ") + QChar(0x05D0) + QStringLiteral(" (").repeated(1500) + QChar(0x05D1)},
      {"a right-to-left paragraph", QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc 123 ").repeated(300)},
      {"Thai, broken by a dictionary", QString::fromUtf8("\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5"
                                                          "\xE0\xB8\x84\xE0\xB8\xA3\xE0\xB8\xB1\xE0\xB8\x9A").repeated(400)},
      {"tabs", QStringLiteral("Salem\tOlympia\tHelena ").repeated(300)},
  };
}

// One line as Qt breaks the whole text.
struct QtLine {
  int end = 0;
  QPointF origin;  // of the line's glyphs: its start on the baseline
  double after = 0, ascent = 0, descent = 0;
  std::vector<quint32> glyphs;
  std::vector<QPointF> positions;
};

std::vector<QtLine> qtLinesOf(const QString& text, double points, double width) {
  QFont font = QGuiApplication::font();
  font.setBold(true);
  font.setPointSizeF(points);
  QTextLayout layout(text, QFont(font, &pointDevice()));
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
  }
  layout.endLayout();
  std::vector<QtLine> lines;
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    QtLine made{line.textStart() + line.textLength(), QPointF(line.x(), line.y() + line.ascent()),
                line.naturalTextWidth(), line.ascent(), line.descent(), {}, {}};
    for (const QGlyphRun& run : line.glyphRuns()) {
      for (quint32 glyph : run.glyphIndexes()) made.glyphs.push_back(glyph);
      for (QPointF at : run.positions()) made.positions.push_back(at);
    }
    lines.push_back(std::move(made));
  }
  return lines;
}

TEST_F(FixedFont, ALongTextBreaksFromAWindowOfItAsTheWholeTextWould) {
  const double points = 30;
  for (const LongText& sample : longTexts()) {
    for (const double width : {150.0, 1260.0}) {
      const std::vector<QtLine> whole = qtLinesOf(sample.text, points, width);
      for (const int firstWindow : {8, 300, platform::TextLayout::kFirstWindow}) {
        SCOPED_TRACE(testing::Message() << sample.name << ", width " << width << ", first window " << firstWindow);
        platform::TextStyle style;
        style.SetBold(true);
        style.SetSize(points);
        platform::TextLayout layout(firstWindow);
        layout.SetText(sample.text);
        layout.SetRunStyle(style);
        QImage picture = blankImage(8, 8);
        RecordingContext context(&picture);
        int start = 0;
        std::vector<int> starts;
        // As the overlay does: the first lines only, then those lines drawn.
        for (size_t i = 0; i < std::min<size_t>(whole.size(), 40); ++i) {
          const int end = layout.BreakLine(start, width);
          ASSERT_EQ(end, whole[i].end) << "line " << i;
          double before = 0, after = 0, ascent = 0, descent = 0;
          layout.MeasureText(start, end - start, before, after, ascent, descent);
          EXPECT_EQ(after, whole[i].after) << "line " << i;
          EXPECT_EQ(ascent, whole[i].ascent) << "line " << i;
          EXPECT_EQ(descent, whole[i].descent) << "line " << i;
          starts.push_back(start);
          start = end;
        }
        layout.SetContext(context);
        for (size_t i = 0; i < starts.size(); ++i) layout.DrawText(starts[i], whole[i].end - starts[i], 0, 0);
        ASSERT_EQ(context.runs.size(), starts.size());
        for (size_t i = 0; i < starts.size(); ++i) {
          std::vector<quint32> glyphs;
          std::vector<QPointF> positions;
          for (const QGlyphRun& run : context.runs[i].glyphs) {
            for (quint32 glyph : run.glyphIndexes()) glyphs.push_back(glyph);
            for (QPointF at : run.positions()) positions.push_back(at - context.runs[i].glyphOrigin);
          }
          std::vector<QPointF> expected;
          for (QPointF at : whole[i].positions) expected.push_back(at - whole[i].origin);
          EXPECT_EQ(glyphs, whole[i].glyphs) << "line " << i;
          EXPECT_EQ(positions, expected) << "line " << i;
        }
      }
    }
  }
}

TEST_F(FixedFont, LinesShareTheirMetricsOnlyWhereTheStyleFontDrawsEveryCharacter) {
  struct Case {
    const char* name;
    QString text;
    bool shared;
  };
  const Case cases[] = {
      {"plain", QStringLiteral("What city is the capital of Utah? ").repeated(100), true},
      {"accents", QString::fromUtf8("S\xC3\xA3o Paulo, Bras\xC3\xADlia, M\xC3\xA9xico"), true},
      {"an emoji the font has", QString::fromUtf8("smile \xF0\x9F\x98\x80"), true},
      {"a lone surrogate, drawn as a replacement", QStringLiteral("broken ") + QChar(0xD800), true},
      {"a bracket from another font at the end", QStringLiteral("Tokyo ").repeated(100) + QChar(0x2329), false},
      {"an emoji no font has", QString::fromUtf8("person \xF0\x9F\xA7\x91 here"), false},
      {"empty", QString(), true},
  };
  for (const Case& c : cases) {
    platform::TextStyle style;
    style.SetBold(true);
    style.SetSize(40);
    platform::TextLayout layout;
    layout.SetText(c.text);
    layout.SetRunStyle(style);
    EXPECT_EQ(layout.LinesShareMetrics(), c.shared) << c.name;
    // And Qt agrees: where they share them, the style's font alone draws the lines.
    QImage picture = blankImage(8, 8);
    RecordingContext context(&picture);
    layout.SetContext(context);
    for (int start = 0; start < c.text.size();) {
      const int end = layout.BreakLine(start, 300);
      layout.DrawText(start, end - start, 0, 0);
      start = end;
    }
    QFont font = QGuiApplication::font();
    font.setBold(true);
    const QRawFont own = QRawFont::fromFont(font);
    bool alone = true;
    for (const platform::TextRun& run : context.runs)
      for (const QGlyphRun& glyphs : run.glyphs)
        alone = alone && glyphs.rawFont().familyName() == own.familyName() && glyphs.rawFont().styleName() == own.styleName();
    if (c.shared) {
      EXPECT_TRUE(alone) << c.name;
    }
  }
}

// A wash over the whole picture and a line of text on it, as the overlay is drawn.
void washAndWrite(platform::DrawingContext& context, const QImage& picture, const QString& text, QRgb wash) {
  const platform::Rect whole = platform::MakeRect(0, 0, picture.width(), picture.height());
  context.ClearRect(whole);
  context.SetRGBFillColor(qRed(wash) / 255.0, qGreen(wash) / 255.0, qBlue(wash) / 255.0, qAlpha(wash) / 255.0);
  context.FillRect(whole);
  context.Flush();
  platform::TextStyle style;
  style.SetSize(90);
  platform::TextLayout layout;
  layout.SetText(text);
  layout.SetRunStyle(style);
  layout.SetContext(context);
  for (int start = 0, line = 0; start < text.size(); ++line) {
    const int end = layout.BreakLine(start, 560);
    layout.DrawText(start, end - start, 20, picture.height() - 100 - 110 * line);
    start = end;
  }
  context.Flush();
}

TEST_F(FixedFont, AWashRepaintsOnlyWhatChangedAndLeavesWhatAFreshDrawingLeaves) {
  const QRgb yellow = qRgba(247, 230, 84, 102);
  const QRgb blue = qRgba(20, 40, 200, 200);
  QImage picture = blankImage(600, 400);
  platform::DrawingContext context(&picture);
  const QRegion whole(picture.rect());

  washAndWrite(context, picture, QStringLiteral("Montgomery"), yellow);
  EXPECT_EQ(context.takeChanged(), whole);  // the first wash paints everything
  struct Scene {
    QString text;
    QRgb wash;
    bool onlyWhatChanged;
  };
  const Scene scenes[] = {{QStringLiteral("Juneau and Phoenix"), yellow, true},
                          {QStringLiteral("Little Rock"), blue, false},
                          {QStringLiteral("Sacramento"), blue, true},
                          {QString(), blue, true}};
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.text.toStdString());
    const QImage before = picture.copy();
    washAndWrite(context, picture, scene.text, scene.wash);
    const QRegion changed = context.takeChanged();
    EXPECT_EQ(whole.subtracted(changed).isEmpty(), !scene.onlyWhatChanged);
    QImage fresh = blankImage(600, 400);
    platform::DrawingContext freshContext(&fresh);
    washAndWrite(freshContext, fresh, scene.text, scene.wash);
    ASSERT_EQ(picture, fresh);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (picture.pixel(x, y) != before.pixel(x, y)) {
          ASSERT_TRUE(changed.contains(QPoint(x, y))) << x << "," << y;
        }
  }

  // A fill of part of the picture is remembered like text.
  context.SetRGBFillColor(1, 0, 0, 1);
  context.FillRect(platform::MakeRect(500, 0, 100, 100));
  context.Flush();
  washAndWrite(context, picture, QStringLiteral("Denver"), blue);
  QImage fresh = blankImage(600, 400);
  platform::DrawingContext freshContext(&fresh);
  washAndWrite(freshContext, fresh, QStringLiteral("Denver"), blue);
  EXPECT_EQ(picture, fresh);
}

// A window's context paints what it put off at the window's Flush, telling the rows as they are
// finished so that they can go to the screen meanwhile: each row is told once, and what it holds
// when told is what it holds at the end. Large enough to be painted in bands side by side.
TEST_F(FixedFont, AFlushThatTellsItsRowsTellsEachOnceWhenItIsFinal) {
  const QRgb yellow = qRgba(247, 230, 84, 102);
  QImage picture = blankImage(1400, 1300);
  platform::DrawingContext context(&picture);
  context.setFlushesToWindow(true);
  QImage fresh = blankImage(1400, 1300);
  platform::DrawingContext freshContext(&fresh);
  const QString texts[] = {QStringLiteral("Olympia, Salem, Boise, Helena, Cheyenne and Denver"),
                           QStringLiteral("Lincoln, Topeka, Pierre, Bismarck and Saint Paul"), QString()};
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    washAndWrite(context, picture, text, yellow);
    std::vector<int> told(static_cast<size_t>(picture.height()), 0);
    QImage whenTold = blankImage(picture.width(), picture.height());
    int calls = 0;
    const Qt::HANDLE thread = QThread::currentThreadId();
    context.Flush([&](int first, int last) {
      ++calls;
      EXPECT_EQ(QThread::currentThreadId(), thread);
      ASSERT_LE(0, first);
      ASSERT_LE(first, last);
      ASSERT_LT(last, picture.height());
      for (int y = first; y <= last; ++y) {
        ++told[static_cast<size_t>(y)];
        std::memcpy(whenTold.scanLine(y), picture.constScanLine(y), static_cast<size_t>(picture.bytesPerLine()));
      }
    });
    EXPECT_GE(calls, 1);
    for (int y = 0; y < picture.height(); ++y) ASSERT_EQ(told[static_cast<size_t>(y)], 1) << "row " << y;
    for (int y = 0; y < picture.height(); ++y)
      ASSERT_EQ(std::memcmp(whenTold.constScanLine(y), picture.constScanLine(y), static_cast<size_t>(picture.bytesPerLine())), 0)
          << "row " << y << " changed after it was told";
    // The same picture as a context that paints at once.
    washAndWrite(freshContext, fresh, text, yellow);
    ASSERT_EQ(picture, fresh);
  }
}

// The caller is told, on its own thread, of the first pieces that are done, in growing numbers,
// up to all of them, while the others may still be at work.
TEST(ShareOutInOrder, TellsTheCallerOfTheFirstPiecesDoneUpToAll) {
  for (const int threads : {1, 2, 8}) {
    SCOPED_TRACE(threads);
    constexpr int kPieces = 64;
    std::vector<std::atomic<int>> done(kPieces);
    for (auto& piece : done) piece.store(0);
    const Qt::HANDLE caller = QThread::currentThreadId();
    std::vector<int> told;
    platform::ShareOutInOrder(
        kPieces, threads,
        [&](int piece, bool) {
          // Some pieces take longer, so that later ones finish first.
          if (piece % 7 == 0) QThread::usleep(2000);
          done[static_cast<size_t>(piece)].fetch_add(1);
        },
        [&](int firstDone) {
          EXPECT_EQ(QThread::currentThreadId(), caller);
          for (int i = 0; i < firstDone; ++i) ASSERT_EQ(done[static_cast<size_t>(i)].load(), 1) << i << " of " << firstDone;
          if (!told.empty()) {
            EXPECT_GT(firstDone, told.back());
          }
          told.push_back(firstDone);
        });
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), kPieces);
    for (const auto& piece : done) EXPECT_EQ(piece.load(), 1);
  }
}

TEST_F(FixedFont, LargeGlyphsLandWhereQtWouldDrawThem) {
  platform::TextStyle style;
  style.SetSize(150);
  platform::TextLayout layout;
  layout.SetText(QStringLiteral("Hamburg"));
  layout.SetRunStyle(style);
  ASSERT_EQ(layout.BreakLine(0, 2000), 7);
  QImage ours = blankImage(800, 300);
  platform::DrawingContext context(&ours);
  layout.SetContext(context);
  layout.DrawText(0, 7, 30.4, 80.3);
  context.Flush();

  // Qt itself, drawing the same glyphs at the same baseline.
  QTextLayout qt(QStringLiteral("Hamburg"), QFont(QGuiApplication::font()));
  QFont font = QGuiApplication::font();
  font.setPointSizeF(150);
  QTextLayout reference(QStringLiteral("Hamburg"), font, &pointDevice());
  reference.beginLayout();
  QTextLine line = reference.createLine();
  line.setLineWidth(2000);
  reference.endLayout();
  QImage theirs = blankImage(800, 300);
  {
    QPainter painter(&theirs);
    painter.setPen(Qt::black);
    line.draw(&painter, QPointF(30.4, 300 - 80.3 - line.ascent()));
  }
  const QRect a = inkBounds(ours);
  const QRect b = inkBounds(theirs);
  ASSERT_FALSE(b.isEmpty());
  EXPECT_LE(std::abs(a.left() - b.left()), 1);
  EXPECT_LE(std::abs(a.right() - b.right()), 1);
  EXPECT_LE(std::abs(a.top() - b.top()), 1);
  EXPECT_LE(std::abs(a.bottom() - b.bottom()), 1);
  double inkOurs = 0, inkTheirs = 0, apart = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 800; ++x) {
      inkOurs += qAlpha(ours.pixel(x, y));
      inkTheirs += qAlpha(theirs.pixel(x, y));
      apart += std::abs(qAlpha(ours.pixel(x, y)) - qAlpha(theirs.pixel(x, y)));
    }
  EXPECT_NEAR(inkOurs, inkTheirs, inkTheirs * 0.02);
  EXPECT_LT(apart, inkTheirs * 0.15);  // edges a fraction of a pixel apart, no more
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
  QWindow* widget = overlay.widget();
  ASSERT_NE(widget, nullptr);
  const Qt::WindowFlags flags = widget->flags();
  for (Qt::WindowType flag : {Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowTransparentForInput,
                              Qt::WindowDoesNotAcceptFocus})
    EXPECT_TRUE(flags.testFlag(flag)) << flag;
  EXPECT_TRUE(widget->requestedFormat().hasAlpha());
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
  EXPECT_FALSE(QGuiApplication::focusWindow() == widget);
  EXPECT_EQ(overlay.boundsChanges, 0);  // showing it at the size it was made is no change

  // A new size is a bounds change, with a fresh picture of that size; the same size is none.
  widget->resize(200, 100);
  QCoreApplication::processEvents();  // the window system tells of the new size
  EXPECT_EQ(overlay.boundsChanges, 1);
  EXPECT_EQ(overlay.Width(), 200);
  EXPECT_EQ(overlay.Picture().size(), QSize(200, 100));
  EXPECT_TRUE(inkBounds(overlay.Picture()).isEmpty());
  widget->resize(200, 100);
  QCoreApplication::processEvents();  // the window system tells of the new size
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

// ---- On an X server (CTest runs these once more under Xvfb, on Qt's xcb platform)

}  // namespace

#include <QtGui/qguiapplication_platform.h>
#include <string>

// Xlib last: its macros would break the Qt headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace {

Display* qtDisplay() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->display() : nullptr;
}

// Lets Qt and the X server do what was asked until the condition holds, up to a few seconds.
bool settles(const std::function<bool()>& condition) {
  for (int i = 0; i < 400; ++i) {
    XSync(qtDisplay(), 0);
    QCoreApplication::processEvents();
    if (condition()) return true;
    QThread::msleep(5);
  }
  return condition();
}

// The colour of a pixel of the whole screen, as the X server shows it.
QRgb screenPixel(int x, int y) {
  Display* display = qtDisplay();
  XSync(display, 0);
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return 0;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return qRgb(static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff), static_cast<int>(pixel & 0xff));
}

// The rectangles of the window's bounding shape; the whole window when it has none.
QRegion boundingShape(QWindow* window) {
  Display* display = qtDisplay();
  XSync(display, 0);
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(display, static_cast<::Window>(window->winId()), ShapeBounding, &count, &ordering);
  QRegion shape;
  for (int i = 0; i < count; ++i) shape += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
  if (rects != nullptr) XFree(rects);
  return shape;
}

bool near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 && std::abs(qBlue(a) - qBlue(b)) <= 2;
}

// A compositing manager as far as the overlay can tell: the owner of its selection.
class CompositorSelection {
 public:
  CompositorSelection() : display_(XOpenDisplay(nullptr)) {
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display_, XInternAtom(display_, "_NET_WM_CM_S0", 0), window_, CurrentTime);
    XSync(display_, 0);
  }
  ~CompositorSelection() { XCloseDisplay(display_); }  // the selection goes with its client
  CompositorSelection(const CompositorSelection&) = delete;
  CompositorSelection& operator=(const CompositorSelection&) = delete;

 private:
  Display* display_;
  ::Window window_ = 0;
};

class X11Overlay : public FixedFont {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
      if (qEnvironmentVariableIsSet("QUIZMERE_EXPECT_X11")) FAIL() << "not on Qt's xcb platform under Xvfb";
      GTEST_SKIP() << "no X server here; CTest runs these once more under Xvfb";
    }
    FixedFont::SetUp();
    ASSERT_EQ(XGetSelectionOwner(qtDisplay(), XInternAtom(qtDisplay(), "_NET_WM_CM_S0", 0)), 0UL)
        << "a compositing manager runs on this X server";
  }

  // The overlay's drawing: a wash over all of it and a line of text across its middle.
  static void drawLine(platform::OverlayWindow& overlay, const QString& text) {
    const QImage shape(overlay.Width(), overlay.Height(), QImage::Format_ARGB32_Premultiplied);
    washAndWrite(overlay.Context(), shape, text, qRgba(247, 230, 84, 102));
    overlay.Flush();
  }
};

TEST_F(X11Overlay, WithoutACompositorItShowsNothingUntilDrawnThenTheTextOnABandOfItsBlock) {
  const QRgb screen = screenPixel(620, 320);
  Probe overlay;
  ASSERT_EQ(overlay.Create(0, 20, 640, 400), 0);
  overlay.Show();
  ASSERT_TRUE(settles([&] { return overlay.widget()->isExposed() || boundingShape(overlay.widget()).isEmpty(); }));
  EXPECT_TRUE(boundingShape(overlay.widget()).isEmpty()) << "shown before anything was drawn";
  EXPECT_EQ(screenPixel(620, 320), screen);

  drawLine(overlay, QStringLiteral("Montpelier"));
  const QRegion block = overlay.Showing();
  ASSERT_FALSE(block.isEmpty());
  EXPECT_EQ(block.rectCount(), 1);
  EXPECT_LT(block.boundingRect().width() * block.boundingRect().height(), 640 * 400 / 4);
  ASSERT_TRUE(settles([&] { return boundingShape(overlay.widget()) == block; }));

  // The band is opaque: the wash as it looks over white. Beside it the screen shows as it was.
  const QRect band = block.boundingRect().translated(0, 20);
  const QRgb light = qRgb(252, 245, 187);
  int bandPixels = 0, textPixels = 0;
  for (int x = band.left() + 1; x < band.right(); x += 3) {
    const QRgb pixel = screenPixel(x, band.top() + 2);
    bandPixels += near(pixel, light) ? 1 : 0;
    const QRgb middle = screenPixel(x, band.center().y());
    textPixels += qRed(middle) + qGreen(middle) + qBlue(middle) < 30 ? 1 : 0;
    // What shows is the window's one picture, as drawn.
    const QRgb drawn = overlay.Picture().pixel(x, band.center().y() - 20);
    EXPECT_EQ(qAlpha(drawn), 255);
    EXPECT_TRUE(near(middle, drawn)) << x;
  }
  EXPECT_GT(bandPixels, band.width() / 3 * 8 / 10);
  EXPECT_GT(textPixels, 0);
  EXPECT_EQ(screenPixel(620, 320), screen);
  EXPECT_EQ(screenPixel(band.center().x(), band.top() - 3), screenPixel(band.center().x(), 10));

  // A shorter text shrinks the band to its own block; an empty one shows nothing.
  drawLine(overlay, QStringLiteral("Salem"));
  EXPECT_LT(overlay.Showing().boundingRect().width(), block.boundingRect().width());
  ASSERT_TRUE(settles([&] { return boundingShape(overlay.widget()) == overlay.Showing(); }));
  drawLine(overlay, QString());
  EXPECT_TRUE(overlay.Showing().isEmpty());
  ASSERT_TRUE(settles([&] { return boundingShape(overlay.widget()).isEmpty(); }));
}

TEST_F(X11Overlay, FollowsACompositorThatComesAndGoes) {
  Probe overlay;
  ASSERT_EQ(overlay.Create(0, 20, 640, 400), 0);
  overlay.Show();
  auto compositor = std::make_unique<CompositorSelection>();

  // Drawn while it runs, the whole picture shows, translucent as drawn.
  drawLine(overlay, QStringLiteral("Harrisburg"));
  EXPECT_EQ(overlay.Showing(), QRegion(0, 0, 640, 400));
  EXPECT_EQ(overlay.Picture().pixel(5, 5), qRgba(99, 92, 34, 102));
  ASSERT_TRUE(settles([&] { return boundingShape(overlay.widget()) == QRegion(0, 0, 640, 400); }));

  // It goes: at once the picture becomes the text on its band, before any new drawing.
  const QRect text = QRect(0, 0, 640, 400).intersected(overlay.Picture().rect());
  compositor.reset();
  ASSERT_TRUE(settles([&] { return overlay.Showing() != QRegion(0, 0, 640, 400); }));
  const QRect band = overlay.Showing().boundingRect();
  EXPECT_LT(band.height(), text.height() / 2);
  EXPECT_TRUE(settles([&] { return boundingShape(overlay.widget()) == overlay.Showing(); }));
  EXPECT_EQ(overlay.Picture().pixel(band.left() + 1, band.top() + 1), qRgba(252, 245, 187, 255));
  EXPECT_TRUE(near(screenPixel(band.left() + 1, band.top() + 21), qRgb(252, 245, 187)));

  // It comes again: the band stays until the next drawing, which is made for it.
  compositor = std::make_unique<CompositorSelection>();
  QCoreApplication::processEvents();
  EXPECT_EQ(overlay.Showing().boundingRect(), band);
  drawLine(overlay, QStringLiteral("Harrisburg"));
  EXPECT_EQ(overlay.Showing(), QRegion(0, 0, 640, 400));

  // And a Show decides anew too: hidden while it went, shown again without a drawing.
  overlay.Hide();
  compositor.reset();
  XSync(qtDisplay(), 0);
  overlay.Show();
  EXPECT_EQ(overlay.Showing().boundingRect(), band);
}

// The X windows by the overlay's title that are mapped, bottom to top among the root's children.
std::vector<::Window> mappedOverlays() {
  Display* display = qtDisplay();
  XSync(display, 0);
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  std::vector<::Window> found;
  for (unsigned i = 0; i < count; ++i) {
    char* name = nullptr;
    XWindowAttributes attributes;
    if (XFetchName(display, children[i], &name) != 0 && name != nullptr && std::string(name) == "Quizmere Overlay" &&
        XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
      found.push_back(children[i]);
    if (name != nullptr) XFree(name);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Start-up makes the overlay and shows it before the Control Panel: the window system's window
// follows once the program's own window is on the screen (or at the first drawing), so that
// start-up does not wait for it; it then stands shown, below that window.
TEST_F(X11Overlay, ComesOnTheScreenOnceTheProgramsOwnWindowIsThere) {
  Probe overlay;
  ASSERT_EQ(overlay.Create(0, 20, 640, 400), 0);
  overlay.Show();
  EXPECT_TRUE(overlay.IsShown());
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(mappedOverlays().empty()) << "made before the program's window came";

  QWindow ours;
  ours.setGeometry(200, 200, 200, 100);
  ours.show();
  ASSERT_TRUE(settles([&] { return mappedOverlays().size() == 1; }));
  EXPECT_TRUE(overlay.IsShown());
  const ::Window made = mappedOverlays().front();
  EXPECT_EQ(made, static_cast<::Window>(overlay.widget()->winId()));
  EXPECT_TRUE(boundingShape(overlay.widget()).isEmpty()) << "shows something before its first drawing";
  Display* display = qtDisplay();
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  const std::vector<::Window> stack(children, children + count);
  XFree(children);
  const auto at = [&](::Window w) { return std::find(stack.begin(), stack.end(), w) - stack.begin(); };
  EXPECT_LT(at(made), at(static_cast<::Window>(ours.winId())));

  // Hidden before it was made, it stays off the screen when it is.
  Probe hidden;
  ASSERT_EQ(hidden.Create(0, 20, 320, 200), 0);
  hidden.Show();
  hidden.Hide();
  EXPECT_FALSE(hidden.IsShown());
  EXPECT_FALSE(hidden.widget()->isVisible());
}

TEST_F(X11Overlay, LiesAboveOtherProgramsWindowsAndBelowThisProgramsOwn) {
  // Another program's window, and one of this program's, on a server without a window manager.
  Display* other = XOpenDisplay(nullptr);
  const ::Window theirs = XCreateSimpleWindow(other, DefaultRootWindow(other), 100, 100, 300, 200, 0, 0, 0);
  XMapWindow(other, theirs);
  XSync(other, 0);
  QWindow ours;
  ours.setGeometry(200, 200, 200, 100);
  ours.show();

  Probe overlay;
  ASSERT_EQ(overlay.Create(0, 20, 640, 400), 0);
  overlay.Show();
  const auto order = [&] {
    Display* display = qtDisplay();
    XSync(display, 0);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    std::vector<::Window> stack(children, children + count);
    XFree(children);
    const auto at = [&](::Window w) { return std::find(stack.begin(), stack.end(), w) - stack.begin(); };
    return std::vector<long>{at(theirs), at(static_cast<::Window>(overlay.widget()->winId())),
                             at(static_cast<::Window>(ours.winId()))};
  };
  const auto rising = [&] {
    const std::vector<long> o = order();
    return o[0] < o[1] && o[1] < o[2];
  };
  EXPECT_TRUE(settles(rising));
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();  // the program's window exposed
  EXPECT_TRUE(rising());

  // The other program's window raised over everything: the overlay goes above it again (this
  // program's window, below the other one now, stays there).
  XRaiseWindow(other, theirs);
  XSync(other, 0);
  overlay.Show();
  EXPECT_TRUE(settles([&] { return order()[0] < order()[1]; }));
  XCloseDisplay(other);
}

}  // namespace
