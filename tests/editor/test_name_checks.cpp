/*
 * Table-driven checks of three text functions of the editor: one judges whether a name can be used
 * for a test, one derives a name from an imported file's name, and one turns text into a single
 * line. Each test holds its cases as rows of input and expected result and loops over them with
 * EXPECT checks, so a failing row is reported with its text and the later rows still run. No
 * window is built, and the tests share no state.
 */
#include <gtest/gtest.h>

#include <QString>

#include "editor/qa_text.h"
#include "editor/name_checks.h"

namespace {

using editor::NameProblem;

TEST(CheckTestName, RefusesNamesWhoseFileWouldNotBeAPlainTestFileOfTheDataFolder) {
  struct Row {
    QString name;
    NameProblem problem;
  };
  const QString e = QString(QChar(0x00E9));  // two bytes in UTF-8
  // The length limit counts bytes of the file name, not characters. 122 two-byte letters make 244
  // bytes and pass, and one more plain letter makes 245 and fails. A lone surrogate counts three:
  // 81 of them make 243 bytes, 82 make 246. The two reserved names are matched without regard to
  // case.
  const Row rows[] = {
      {QStringLiteral("Birds"), NameProblem::None},
      {QStringLiteral("   "), NameProblem::None},  // spaces are a name
      {QStringLiteral("..."), NameProblem::None},  // "....txt" is a plain file name
      {QStringLiteral(".hidden"), NameProblem::None},
      {QStringLiteral("testindex.txt"), NameProblem::None},  // its file is "testindex.txt.txt"
      {QStringLiteral("testindex "), NameProblem::None},
      {QStringLiteral("a\\b"), NameProblem::None},
      // The longest: 248 bytes with ".txt", so that the temporary file beside it (7 more) fits 255.
      {QString(244, u'x'), NameProblem::None},
      {e.repeated(122), NameProblem::None},  // 244 bytes
      {QStringLiteral("a/b"), NameProblem::SlashOrNul},
      {QStringLiteral("/"), NameProblem::SlashOrNul},
      {QStringLiteral("../up"), NameProblem::SlashOrNul},
      {QStringLiteral("nul") + QChar(u'\0') + QStringLiteral("cut"), NameProblem::SlashOrNul},
      {QStringLiteral("."), NameProblem::DotName},
      {QStringLiteral(".."), NameProblem::DotName},
      {QString(), NameProblem::Empty},
      {QStringLiteral("two\nlines"), NameProblem::LineBreak},
      {QStringLiteral("two\rlines"), NameProblem::LineBreak},
      {QStringLiteral("line") + QChar(QChar::LineSeparator), NameProblem::LineBreak},
      {QChar(QChar::ParagraphSeparator) + QStringLiteral("para"), NameProblem::LineBreak},
      {QStringLiteral("testindex"), NameProblem::DataFileName},
      {QStringLiteral("TestIndex"), NameProblem::DataFileName},
      {QStringLiteral("quizmere"), NameProblem::DataFileName},
      {QStringLiteral("QUIZMERE"), NameProblem::DataFileName},
      {QString(245, u'x'), NameProblem::TooLong},
      {e.repeated(122) + QStringLiteral("x"), NameProblem::TooLong},  // 123 characters, but 245 bytes
      {QString(251, u'x'), NameProblem::TooLong},  // a file name of 255 bytes: saved once, never again
      // A lone surrogate is one "?" in UTF-8 text but a replacement character, three bytes, in a
      // file name.
      {QString(81, QChar(0xD800)), NameProblem::None},
      {QString(82, QChar(0xDC00)), NameProblem::TooLong},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(editor::checkTestName(row.name), row.problem) << row.name.toStdString();
    // Both sides are booleans, so this ties the two functions together: None must have no refusal
    // text and each problem in the table must have one.
    EXPECT_EQ(editor::nameRefusal(row.problem).isEmpty(), row.problem == NameProblem::None) << row.name.toStdString();
  }
}

TEST(ImportedTestName, IsTheFileNameWithoutItsLastFourCharacters) {
  struct Row {
    QString fileName;
    QString name;
  };
  const QString smile = QString::fromUcs4(U"\U0001F600");  // two UTF-16 units, one character
  // The cut counts UTF-16 units but must not leave half a character. "ab", the smile and "xyz" are
  // seven units; taking off four would leave "ab" and the first half of the smile, so that half
  // goes too. Names of four units or fewer give an empty name.
  const Row rows[] = {
      {QStringLiteral("Birds.txt"), QStringLiteral("Birds")},
      {QStringLiteral("Birds.csv"), QStringLiteral("Birds")},
      {QStringLiteral("Birds.text"), QStringLiteral("Birds.")},  // a longer extension is cut in the middle
      {QStringLiteral("Birdsong"), QStringLiteral("Bird")},
      {QStringLiteral("Birds.TXT"), QStringLiteral("Birds")},
      {QStringLiteral("A long name for an imported test.txt"), QStringLiteral("A long name for an imported test")},
      {QStringLiteral("abcde"), QStringLiteral("a")},
      {QStringLiteral("abcd"), QString()},
      {QStringLiteral(".txt"), QString()},
      {QStringLiteral("ab"), QString()},
      {QString(), QString()},
      {QStringLiteral("ab") + smile + QStringLiteral("xyz"), QStringLiteral("ab")},
      {smile + smile + QStringLiteral(".txt"), smile + smile},
  };
  // A null QString equals an empty one here, so the empty rows don't tell the two apart.
  for (const Row& row : rows) EXPECT_EQ(editor::importedTestName(row.fileName), row.name) << row.fileName.toStdString();
}

TEST(OneLine, EachLineBreakAndTabBecomesOneSpace) {
  struct Row {
    QString text;
    QString line;
  };
  // A carriage return directly followed by a line feed counts as one break, in that order only:
  // "\r\r\n" is a lone return and then a pair, hence two spaces. Nothing is trimmed or merged, so
  // a trailing tab stays as a trailing space.
  const Row rows[] = {
      {QStringLiteral("plain text"), QStringLiteral("plain text")},
      {QStringLiteral("a\rb"), QStringLiteral("a b")},
      {QStringLiteral("a\nb"), QStringLiteral("a b")},
      {QStringLiteral("a\r\nb"), QStringLiteral("a b")},  // one line break, one space
      {QStringLiteral("a\n\rb"), QStringLiteral("a  b")},  // two line breaks
      {QStringLiteral("a\r\r\nb"), QStringLiteral("a  b")},
      {QStringLiteral("a\tb\t"), QStringLiteral("a b ")},
      {QStringLiteral("a") + QChar(QChar::LineSeparator) + QStringLiteral("b"), QStringLiteral("a b")},
      {QStringLiteral("a") + QChar(QChar::ParagraphSeparator) + QStringLiteral("b"), QStringLiteral("a b")},
      {QStringLiteral("\n"), QStringLiteral(" ")},
      {QStringLiteral("  "), QStringLiteral("  ")},
      {QString(), QString()},
  };
  for (const Row& row : rows) EXPECT_EQ(editor::oneLine(row.text), row.line) << row.text.toStdString();
}

}  // namespace
