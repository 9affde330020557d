/*
 * Prints help text to a PDF in a temporary folder through faked services, then reads the words and
 * their boxes back to judge page count, word order and placement. Each test calls the fixture's
 * print(), which fills one text area and hands printHelpText the fakes and a callback that logs
 * when the text is asked for. The fake clock drives both the printed stamp and the expected one,
 * and the shared log gives the order of clock, dialog and text.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <ostream>

#include "help/print_help.h"
#include "platform/controls.h"
#include "platform/date.h"
#include "support/fakes.h"
#include "support/pdf_text.h"

namespace {

QString numberedLines(int count) {
  QStringList lines;
  for (int i = 1; i <= count; ++i) lines << QStringLiteral("Line %1").arg(i, 3, 10, QLatin1Char('0'));
  return lines.join(QLatin1Char('\n'));
}

// Enough one-line paragraphs for two and a half blocks, whatever the system font's size.
QString threeBlocksOfLines(const QFont& font) {
  QImage device(1, 1, QImage::Format_ARGB32);
  device.setDotsPerMeterX(2835);  // 72 dots to the inch: a point is a page unit
  device.setDotsPerMeterY(2835);
  // At a line height of 14 units, 672 / 14 gives 48 lines to a block, and 2.5 * 48 = 120 lines
  // fill two blocks and half of a third, hence three pages.
  const double linesPerBlock = 672.0 / QFontMetricsF(font, &device).height();
  return numberedLines(static_cast<int>(2.5 * linesPerBlock));
}

QString oneBlockText() {
  QStringList words;
  for (int i = 1; i <= 120; ++i) words << QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0'));
  return words.join(QLatin1Char(' ')) + QStringLiteral("\n\nThe end.");
}

class PrintHelpText : public ::testing::Test {
 protected:
  // The members are built before this body runs, so dir already has its path though it is declared
  // further down.
  PrintHelpText() { fake.printDialogs.pdfPath = pdfPath(); }

  QString pdfPath() const { return QDir(dir.path()).filePath(QStringLiteral("help.pdf")); }

  bool print(const QString& text) {
    area.SetText(text);
    // The return type is spelled out so that the lambda returns area itself; a deduced type would
    // be a copy.
    return print_help::printHelpText(fake.services(), [this]() -> platform::TextArea& {
      fake.log << QStringLiteral("help text reached");
      return area;
    });
  }

  QString expectedStamp() const {
    const platform::Date moment(fake.clock.now);
    return moment.ShortTime() + QStringLiteral(", ") + moment.ShortDate();
  }

  QTemporaryDir dir;
  fakes::Services fake;
  platform::TextArea area;
};

struct PrintCase {
  const char* name;
  // The builder takes the font because the text for three blocks depends on its height, which is
  // known once the fixture's area exists.
  QString (*text)(const QFont&);
  int pages;
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

class PrintedPages : public PrintHelpText, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PrintedPages, BlocksOfWholeLinesWithAFooterOnEveryPage) {
  const PrintCase& c = GetParam();
  const QString text = c.text(area.font());
  ASSERT_TRUE(print(text));
  ASSERT_EQ(pdf::pageCount(pdfPath()), c.pages);

  // The page's units run from the paper's top left corner, not from its printable area's.
  const QStringList stampWords = expectedStamp().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // The block ends at x = 528 and y = 708. Footer words, with their baseline at 720, are expected
  // to start past 708, which is how the loop below tells them from the body.
  const QRectF bodyBlock(36, 36, 492, 672);
  std::map<int, std::vector<pdf::Word>> body;
  std::map<int, std::vector<pdf::Word>> footer;
  for (const pdf::Word& w : pdf::words(pdfPath()))
    (w.box.top() > bodyBlock.bottom() ? footer : body)[w.page].push_back(w);

  for (int page = 1; page <= c.pages; ++page) {
    SCOPED_TRACE(page);
    // "page N" at (40, 720) and the stamp at (100, 720), baselines at 720.
    const std::vector<pdf::Word>& foot = footer[page];
    ASSERT_EQ(foot.size(), 2 + stampWords.size());
    EXPECT_EQ(foot[0].text, QStringLiteral("page"));
    EXPECT_EQ(foot[1].text, QString::number(page));
    for (int i = 0; i < stampWords.size(); ++i) EXPECT_EQ(foot[2 + i].text, stampWords[i]);
    EXPECT_NEAR(foot[0].box.left(), 40, 0.5);
    EXPECT_NEAR(foot[2].box.left(), 100, 0.5);
    for (const pdf::Word& w : foot) {
      EXPECT_LT(w.box.top(), 720);
      EXPECT_GT(w.box.bottom(), 720);
      EXPECT_GT(w.box.height(), 8);  // a size of 10 points, not of 10 printer dots
      EXPECT_LT(w.box.height(), 16);
    }
    // The body keeps to its block and starts at its top left corner.
    for (const pdf::Word& w : body[page]) {
      EXPECT_GE(w.box.left(), bodyBlock.left() - 0.5) << w.text.toStdString();
      EXPECT_LE(w.box.right(), bodyBlock.right() + 0.5) << w.text.toStdString();
      EXPECT_LE(w.box.bottom(), bodyBlock.bottom() + 0.5) << w.text.toStdString();
    }
    // An empty text still makes a page with a footer but no body words, and front() on an empty
    // vector is undefined.
    if (!body[page].empty()) {
      EXPECT_NEAR(body[page].front().box.left(), bodyBlock.left(), 0.5);
      EXPECT_NEAR(body[page].front().box.top(), bodyBlock.top(), 1.5);
    }
  }

  // Every word of the text is printed once, in its order, page after page.
  QStringList printed;
  for (const auto& [page, words] : body)
    for (const pdf::Word& w : words) printed << w.text;
  EXPECT_EQ(printed, text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));

  // A full page holds as many whole lines as fit into 672 units, and not one more.
  for (int page = 1; page < c.pages; ++page) {
    SCOPED_TRACE(page);
    // Words on one line share a top, so a top more than 0.5 further down opens a new line.
    std::vector<double> tops;
    for (const pdf::Word& w : body[page])
      if (tops.empty() || w.box.top() > tops.back() + 0.5) tops.push_back(w.box.top());
    ASSERT_GE(tops.size(), 2u);
    const double step = tops[1] - tops[0];
    const double lines = static_cast<double>(tops.size());
    // With a step of 14, 48 lines take 672 and pass. A page of 47 would fail the second check,
    // since 48 * 14 is not above 672: one more line would have fitted.
    EXPECT_LE(lines * step, 672 + 0.5);
    EXPECT_GT((lines + 1) * step, 672);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PrintedPages,
    ::testing::Values(PrintCase{"empty", [](const QFont&) { return QString(); }, 1},
                      PrintCase{"one_block", [](const QFont&) { return oneBlockText(); }, 1},
                      PrintCase{"three_blocks", threeBlocksOfLines, 3}),
    [](const ::testing::TestParamInfo<PrintCase>& info) { return std::string(info.param.name); });

TEST_F(PrintHelpText, StampIsTakenOnceBeforeTheDialogAndStaysOnEveryPage) {
  fake.clock.now = QDateTime(QDate(2031, 11, 28), QTime(9, 41, 5));
  ASSERT_TRUE(print(threeBlocksOfLines(area.font())));
  // A single clock entry ahead of the dialog shows that the time is not read again for each page
  // or after the dialog closes.
  EXPECT_EQ(fake.log, (QStringList{QStringLiteral("clock: 2031-11-28T09:41:05"), QStringLiteral("print dialog"),
                                   QStringLiteral("help text reached")}));
  const QStringList pages = pdf::pages(pdfPath());
  ASSERT_EQ(pages.size(), 3);
  for (const QString& page : pages) EXPECT_TRUE(page.contains(expectedStamp())) << page.toStdString();
  // Guards the check above: without the faked minute in the stamp, page and expectation could
  // agree on a wrong time.
  EXPECT_TRUE(expectedStamp().contains(QStringLiteral("41")));
}

TEST_F(PrintHelpText, CancelledDialogPrintsNothingAndNeverReachesTheText) {
  fake.printDialogs.accept = false;
  EXPECT_FALSE(print(QStringLiteral("Not to be printed.")));
  EXPECT_FALSE(QFile::exists(pdfPath()));
  // The clock has been read by then, but the list ends at the dialog: the callback that yields the
  // text was not called.
  EXPECT_EQ(fake.log, (QStringList{QStringLiteral("clock: 2024-03-05T14:07:30"), QStringLiteral("print dialog")}));
}

}  // namespace
