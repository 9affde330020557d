/*
 * Checks that misspelt words get a red wavy underline, whether the dictionary loads late, the text
 * is edited or the user types. The underlines are read back from the format ranges in each block's
 * layout, so the tests see what would be drawn. The edit test compares a highlighter that followed
 * one change with a second one that checked the resulting text from scratch. Tests that need a
 * dictionary skip themselves when none is usable, and the last one covers that very state.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextDocumentLayout>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextBlock>
#include <QTextLayout>

#include "platform/controls.h"
#include "platform/spell_highlighter.h"

// Readable failures.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// The highlighter's formats lie in the layout and not in the text's own character formats, so the
// layout is what must be read. Each range starts relative to its block, which is why the word is
// cut from the block's text.
QStringList underlinedWords(const platform::TextArea& area) {
  QStringList words;
  for (QTextBlock block = area.document()->begin(); block.isValid(); block = block.next())
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
      if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline && range.format.underlineColor() == Qt::red)
        words << block.text().mid(range.start, range.length);
  return words;
}

// Each underline as "block:start:word", to tell a word in its right place from one beside it.
QStringList underlinesAt(const QTextDocument& document) {
  // For "Ths is a tset" this gives "0:0:Ths" and "0:9:tset".
  QStringList found;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
      if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline)
        found << QStringLiteral("%1:%2:%3").arg(block.blockNumber()).arg(range.start).arg(block.text().mid(range.start, range.length));
  return found;
}

// Comes first: in this process nothing has loaded the dictionary yet.
TEST(SpellHighlighter, AFieldMadeWhileTheDictionaryLoadsUnderlinesOnceItHasLoaded) {
  platform::TextArea area;
  area.setSpellCheck(true);  // returns at once; the dictionary loads on a thread of its own
  // The text may be set before the dictionary is there. Nothing edits it afterwards, so the
  // underlines have to come from the end of the loading.
  area.SetText(QStringLiteral("Ths is a tset"));
  QElapsedTimer waited;
  waited.start();
  while (!platform::SpellChecker::sharedLoading().isFinished() && waited.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (!platform::SpellChecker::shared().usable()) GTEST_SKIP() << "no hunspell dictionary on this computer";
  // The loading can be finished before the field has acted on it, so events are processed until
  // underlines show. The same clock limits both waits to twenty seconds together.
  while (underlinedWords(area).isEmpty() && waited.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(underlinedWords(area), (QStringList{"Ths", "tset"}));
}

TEST(SpellHighlighter, AChangeIsCheckedAroundItselfAndUnderlinesAsAWholeCheckWould) {
  if (!platform::SpellChecker::shared().usable()) GTEST_SKIP() << "no hunspell dictionary on this computer";
  QString text;
  // Sixty copies of 89 characters make a first line of 5340, so checking the whole line again
  // would go far beyond the limit set below.
  for (int i = 0; i < 60; ++i)
    text += QStringLiteral("What city is the capitl of Alabama? Dont you know, it's Montgomery (whch is well-known). ");
  text += QStringLiteral("\nA second line with a tset in it.");
  struct Case {
    const char* change;
    qsizetype at;  // where in the text; -1 for its end
    qsizetype removed;
    QString inserted;
  };
  // Places in the first sentence, found by what stands there.
  const auto after = [&](const char* what) { return text.indexOf(QLatin1String(what)) + qsizetype(qstrlen(what)); };
  // The text has 5373 characters, so this is 2686: 30 whole sentences and 16 characters, just
  // behind a "the". The cut of 130 from here ends after the "M" of the next "Montgomery", which
  // joins the rest into "theontgomery".
  const qsizetype middle = text.size() / 2;
  const Case cases[] = {
      {"a letter into a right word", after("What ci"), 0, QStringLiteral("i")},  // "ciity"
      {"a letter that mends a word", after("capit"), 0, QStringLiteral("a")},  // "capitl" -> "capital"
      {"a letter out of a wrong word", after("wh"), 1, QString()},             // "whch" -> "whh"
      {"a space that splits a word", after("Montgo"), 0, QStringLiteral(" ")}, // "Montgo mery"
      {"a space taken out", after("the"), 1, QString()},                       // "thecapitl"
      {"an apostrophe", after("Don"), 0, QStringLiteral("'")},                 // "Don't"
      {"a letter after an apostrophe", after("it's"), 0, QStringLiteral("s")}, // "it'ss"
      {"a letter before an apostrophe", after("it's") - 3, 0, QStringLiteral("t")},  // "itt's"
      {"a hyphen taken out", after("well"), 1, QString()},                     // "wellknown"
      {"words pasted in", middle, 0, QStringLiteral(" sommething pasted, with errros")},
      {"a stretch of words cut", middle, 130, QString()},
      {"a word typed at the start", 0, 0, QStringLiteral("Firts ")},
      {"a word typed at the end", -1, 0, QStringLiteral(" endd")},
      {"a line split in two", middle, 0, QStringLiteral("\n")},
  };
  for (const Case& c : cases) {
    QTextDocument document;  // laid out as a text area lays out its text, which the checks follow
    // Set before the highlighter and the text, so both work with this layout from the start. The
    // document owns it.
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    platform::SpellHighlighter highlighter(&document, platform::SpellChecker::shared());
    document.setPlainText(text);
    // Takes away the count of the first full check, so that the reading at the end covers the edit
    // alone.
    highlighter.takeCheckedLength();
    QTextCursor cursor(&document);
    // characterCount() includes the final paragraph separator, so the last cursor position is one
    // less.
    cursor.setPosition(c.at < 0 ? document.characterCount() - 1 : c.at);
    // Keeping the anchor selects the characters to remove. insertText then replaces the selection
    // in one edit, and with an empty string it just deletes.
    cursor.setPosition(cursor.position() + c.removed, QTextCursor::KeepAnchor);
    cursor.insertText(c.inserted);

    QTextDocument whole;
    whole.setDocumentLayout(new QPlainTextDocumentLayout(&whole));
    platform::SpellHighlighter wholeCheck(&whole, platform::SpellChecker::shared());
    // The edited text is set anew as a whole, so no underline here can be left over from before
    // the edit.
    whole.setPlainText(document.toPlainText());
    EXPECT_EQ(underlinesAt(document), underlinesAt(whole)) << c.change;
    // Without this, two documents with no underlines at all would count as equal and the
    // comparison would prove nothing.
    EXPECT_FALSE(underlinesAt(whole).isEmpty()) << c.change;
    // A line split in two is checked anew as the two lines it makes; anything else near itself.
    const qsizetype limit = c.inserted == QStringLiteral("\n") ? text.size() : c.inserted.size() + 40;
    EXPECT_LE(highlighter.takeCheckedLength(), limit) << c.change;
  }
}

TEST(SpellHighlighter, UnderlinesMisspeltWordsWhileTheUserTypes) {
  if (!platform::SpellChecker::shared().usable()) GTEST_SKIP() << "no hunspell dictionary on this computer";
  platform::TextArea area;
  area.setSpellCheck(true);
  EXPECT_TRUE(area.spellCheck());
  // "don't" and "2nd" must pass: an apostrophe inside a word and a word with a digit are not
  // mistakes. The second line shows that later blocks are checked too.
  area.SetText(QStringLiteral("Ths is a tset, don't you think? The 2nd one\nsecnd line"));
  EXPECT_EQ(underlinedWords(area), (QStringList{"Ths", "tset", "secnd"}));

  area.moveCursor(QTextCursor::End);
  // The last word is underlined although no space or full stop follows it.
  QTest::keyClicks(&area, QStringLiteral(" and helo"));
  EXPECT_EQ(underlinedWords(area), (QStringList{"Ths", "tset", "secnd", "helo"}));

  area.setSpellCheck(false);
  // Switching off must take away the underlines already drawn, not just stop new ones, and must
  // leave the text alone.
  EXPECT_TRUE(underlinedWords(area).isEmpty());
  EXPECT_EQ(area.Text(), QStringLiteral("Ths is a tset, don't you think? The 2nd one\nsecnd line and helo"));
}

TEST(SpellChecker, WithoutADictionaryEveryWordPasses) {
  // Neither file exists, so the checker is unusable and has to let each word pass rather than mark
  // the whole text as wrong.
  platform::SpellChecker none(QStringLiteral("/nowhere/xx_XX.aff"), QStringLiteral("/nowhere/xx_XX.dic"));
  EXPECT_FALSE(none.usable());
  EXPECT_TRUE(none.knows(QStringLiteral("Ths")));

  platform::TextArea area;
  QTextDocument document;
  // The checker and the document are declared first and so outlive the highlighter that works with
  // them.
  platform::SpellHighlighter highlighter(&document, none);
  document.setPlainText(QStringLiteral("Ths tset"));
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    EXPECT_TRUE(block.layout()->formats().isEmpty());
}

}  // namespace
