#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>

#include "update/update_document.h"

namespace {

using update_document::returnValue;

TEST(UpdateDocument, TagsAreExactlyTheNameInAngleBrackets) {
  EXPECT_EQ(update_document::startTag(QStringLiteral("Free")), QStringLiteral("<Free>"));
  EXPECT_EQ(update_document::endTag(QStringLiteral("Free")), QStringLiteral("</Free>"));
}

TEST(UpdateDocument, ReturnValueReadsFromTheFirstStartTagToTheNextEndTag) {
  struct Row {
    const char* name;
    const char* body;
    const char* tag;
    const char* value;
  };
  const Row rows[] = {
      {"plain", "<CurrentVersion>1.2.0</CurrentVersion>", "CurrentVersion", "1.2.0"},
      {"inside other markup", "<?xml?><u><Free>Yes</Free></u>", "Free", "Yes"},
      {"first of two", "<V>1</V><V>2</V>", "V", "1"},
      {"verbatim spaces and breaks", "<D>  two\r\nlines &amp; <b>x</b> </D>", "D", "  two\r\nlines &amp; <b>x</b> "},
      {"empty element", "<D></D>", "D", ""},
      {"inner start tag counts first", "<D>a <Free>no</Free> b</D><Free>Yes</Free>", "Free", "no"},
      {"end tag before the start tag is skipped", "</V>x<V>3</V>", "V", "3"},
      // Without a start tag the value starts at the start tag's length, counted from 1: for "<V>"
      // the third character of the body.
      {"no start tag", "1.2.0</V>", "V", "2.0"},
      {"no start tag, end tag far on", "0123456789</V>", "V", "23456789"},
      {"no start tag, end tag right at the start tag's length", "ab</V>", "V", ""},
      {"no start tag, the end tag begun before it is skipped", "</V>x</V>", "V", "V>x"},
      {"no start tag, the only end tag begun before it", "a</V>", "V", ""},
      {"no start tag, a longer name", "<html>version 1.3.0</CurrentVersion>", "CurrentVersion", ".3.0"},
      {"no start tag, no end tag", "1.2.0", "V", ""},
      {"no start tag, a body shorter than the tag", "ab", "V", ""},
      {"no end tag", "<V>1.2.0", "V", ""},
      {"start tag at the very end", "<V>", "V", ""},
      {"end tag only before the value", "</V><V>1", "V", ""},
      // Another tag is no start tag: the value then runs from the start tag's length too.
      {"attributes make another tag", "<V a=\"1\">1</V>", "V", " a=\"1\">1"},
      {"spaces make another tag", "< V>1</V>", "V", "V>1"},
      {"letter case counts", "<currentversion>1</currentversion>", "CurrentVersion", ""},
      {"empty body", "", "V", ""},
      {"non-ASCII kept", "<D>Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93</D>", "D", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(returnValue(QString::fromUtf8(row.body), QString::fromUtf8(row.tag)), QString::fromUtf8(row.value))
        << row.name;
}

TEST(UpdateDocument, PublishedVersionComparesFieldByFieldAsNumbers) {
  struct Row {
    const char* published;
    bool current;  // against the running 1.2.0
  };
  const Row rows[] = {
      {"1.2.0", true},   {"1.2", true},    {"1.2.0.9", true},  {"01.2.00", true},  {"1.2.0beta", true},
      {" 1.2.0", true},  {"1.2.", true},   {"1.1.9", false},   {"1.2.1", false},   {"2.2.0", false},
      {"1.3", false},    {"1.2.0.", true}, {"1.2.5e-9", false}, {"1,2,0", false},  {"", false},
      {"x.y.z", false},  {"-1.2.0", false}, {"1.2.0 ", true},  {"1..2", false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(update_document::isRunningVersion(QString::fromUtf8(row.published), 1, 2, 0), row.current)
        << row.published;

  EXPECT_TRUE(update_document::isRunningVersion(QStringLiteral("no version here"), 0, 0, 0));
  EXPECT_TRUE(update_document::isRunningVersion(QStringLiteral("10.20.30"), 10, 20, 30));
  EXPECT_FALSE(update_document::isRunningVersion(QStringLiteral("10.20.30"), 10, 20, 3));
}

// Bodies made of tag pieces in random order: whatever the value read is, it is the text from the
// end of the first start tag (or, without one, from the start tag's length counted from 1) up to
// the next end tag, and never anything from outside the body.
TEST(UpdateDocument, ReturnValueOnRandomBodies) {
  const QStringList pieces = {QStringLiteral("<V>"), QStringLiteral("</V>"), QStringLiteral("<"),
                              QStringLiteral(">"),   QStringLiteral("/"),    QStringLiteral("V"),
                              QStringLiteral("x"),   QStringLiteral("</"),   QStringLiteral("<V")};
  const QString start = QStringLiteral("<V>");
  const QString end = QStringLiteral("</V>");
  QRandomGenerator random(20240607);
  for (int i = 0; i < 20000; ++i) {
    QString body;
    const int n = random.bounded(12);
    for (int k = 0; k < n; ++k) body += pieces[random.bounded(pieces.size())];
    const QString value = returnValue(body, QStringLiteral("V"));
    // Counted from 0: the value starts at the end of the first start tag, or one before the
    // start tag's length when there is none.
    const qsizetype a = body.indexOf(start);
    const qsizetype p = a < 0 ? start.size() - 1 : a + start.size();
    const qsizetype q = p > body.size() ? -1 : body.indexOf(end, p);
    if (q < 0) {
      EXPECT_TRUE(value.isEmpty()) << body.toStdString();
      continue;
    }
    EXPECT_EQ(value, body.mid(p, q - p)) << body.toStdString();
    EXPECT_FALSE(value.contains(end)) << body.toStdString();
  }
}

}  // namespace
