#include <gtest/gtest.h>

#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "platform/controls.h"
#include "platform/spell_highlighter.h"

// Readable failures.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

QStringList underlinedWords(const platform::TextArea& area) {
  QStringList words;
  for (QTextBlock block = area.document()->begin(); block.isValid(); block = block.next())
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
      if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline && range.format.underlineColor() == Qt::red)
        words << block.text().mid(range.start, range.length);
  return words;
}

TEST(SpellHighlighter, UnderlinesMisspeltWordsWhileTheUserTypes) {
  if (!platform::SpellChecker::shared().usable()) GTEST_SKIP() << "no hunspell dictionary on this computer";
  platform::TextArea area;
  area.setSpellCheck(true);
  EXPECT_TRUE(area.spellCheck());
  area.SetText(QStringLiteral("Ths is a tset, don't you think? The 2nd one\nsecnd line"));
  EXPECT_EQ(underlinedWords(area), (QStringList{"Ths", "tset", "secnd"}));

  area.moveCursor(QTextCursor::End);
  QTest::keyClicks(&area, QStringLiteral(" and helo"));
  EXPECT_EQ(underlinedWords(area), (QStringList{"Ths", "tset", "secnd", "helo"}));

  area.setSpellCheck(false);
  EXPECT_TRUE(underlinedWords(area).isEmpty());
  EXPECT_EQ(area.Text(), QStringLiteral("Ths is a tset, don't you think? The 2nd one\nsecnd line and helo"));
}

TEST(SpellChecker, WithoutADictionaryEveryWordPasses) {
  platform::SpellChecker none(QStringLiteral("/nowhere/xx_XX.aff"), QStringLiteral("/nowhere/xx_XX.dic"));
  EXPECT_FALSE(none.usable());
  EXPECT_TRUE(none.knows(QStringLiteral("Ths")));

  platform::TextArea area;
  QTextDocument document;
  platform::SpellHighlighter highlighter(&document, none);
  document.setPlainText(QStringLiteral("Ths tset"));
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    EXPECT_TRUE(block.layout()->formats().isEmpty());
}

}  // namespace
