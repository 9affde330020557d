/*
 * Checks the text helpers: reading numbers, truncating them to 32-bit integers, picking fields,
 * and reading and writing text files. Most cases are edges, such as overflow, broken UTF-8, mixed
 * line ends and missing folders. The file tests work in temporary folders that vanish with each
 * test, and look at the raw bytes or the folder's entries, so leftovers are noticed as well as
 * wrong content.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "platform/text_files.h"
#include "platform/text_functions.h"

namespace {

TEST(Val, ReadsTheNumberAtTheStartOfTheText) {
  struct Row {
    const char* text;
    double value;
  };
  // Reading stops at the first character that cannot continue the number, and what came before
  // counts: "12abc" gives 12 and "7,5" gives 7. An exponent without digits is ignored, so "1e" is
  // 1. With no digits at all the result is 0.
  const Row rows[] = {
      {"150", 150},  {"-20", -20},   {"  42", 42},  {"+7", 7},         {"01", 1},     {"3.75", 3.75},
      {"12abc", 12}, {"abc", 0},     {"", 0},       {"-", 0},          {".", 0},      {".5", 0.5},
      {"1e3", 1000}, {"1e", 1},      {"2.5e-1", 0.25}, {" 9 10", 9},  {"\xd9\xa3", 0},  // Arabic-Indic 3 is no digit here
      {"5.", 5},     {"1e-400", 0},  {"-1e-400", 0},  {"7,5", 7},
  };
  for (const Row& row : rows) EXPECT_DOUBLE_EQ(platform::Val(QString::fromUtf8(row.text)), row.value) << row.text;
  // Too large a number becomes infinity, unlike one too small, which becomes 0.
  EXPECT_TRUE(std::isinf(platform::Val(QStringLiteral("1e999"))));
  EXPECT_LT(platform::Val(QStringLiteral("-1e999")), 0);
  EXPECT_EQ(platform::toWhole(platform::Val(QStringLiteral("1e-400"))), 0);
  // Too small for a double however it is written: 0, not an overflow.
  EXPECT_EQ(platform::Val(QStringLiteral("0.") + QString(400, u'0') + QStringLiteral("1e5")), 0);
  // The digits alone, 10^400, would overflow a double, but with the exponent the value is 10^-400,
  // which is too small for one. Judging by the digits before applying the exponent would give
  // infinity.
  EXPECT_EQ(platform::Val(QStringLiteral("1") + QString(400, u'0') + QStringLiteral("e-800")), 0);
}

TEST(ToWhole, TruncatesTowardZeroAndClamps) {
  // 1280 / 340 is about 3.76, so rounding to the nearest would give 4.
  EXPECT_EQ(platform::toWhole(1280.0 / 340.0), 3);
  EXPECT_EQ(platform::toWhole(1024.0 / 340.0), 3);
  EXPECT_EQ(platform::toWhole(169.0 / 340.0), 0);
  // Rounding down would give -3 here.
  EXPECT_EQ(platform::toWhole(-2.9), -2);
  // Converting a double outside the integer's range directly is undefined in C++, so the limits
  // and NaN need handling of their own.
  EXPECT_EQ(platform::toWhole(1e300), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(platform::toWhole(-1e300), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(platform::toWhole(std::nan("")), 0);
}

TEST(NthField, CountsPiecesFromOne) {
  const QString sep = QStringLiteral(",");
  EXPECT_EQ(platform::NthField(QStringLiteral("150,200"), sep, 1), QStringLiteral("150"));
  EXPECT_EQ(platform::NthField(QStringLiteral("150,200"), sep, 2), QStringLiteral("200"));
  EXPECT_EQ(platform::NthField(QStringLiteral("150,200,9"), sep, 2), QStringLiteral("200"));
  // A field past the last one and field 0 are empty, not errors. QString() compares equal to any
  // empty string, so these checks do not tell a null string from an empty one.
  EXPECT_EQ(platform::NthField(QStringLiteral("150"), sep, 2), QString());
  EXPECT_EQ(platform::NthField(QStringLiteral(",5"), sep, 1), QString());
  EXPECT_EQ(platform::NthField(QStringLiteral("a"), sep, 0), QString());
}

// Writes the bytes to a file and returns the lines that the stream reads from it. It uses EXPECT
// because the ASSERT macros return without a value, which a function with a result does not allow.
QStringList readAll(const QByteArray& bytes) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("f.txt"));
  QFile file(path);
  // Opened without the Text flag, so the line ends under test reach the disk unchanged.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  // Closing writes out what is buffered before the stream opens the same path.
  file.close();
  auto stream = platform::TextInputStream::Open(path);
  EXPECT_TRUE(stream.has_value());
  QStringList lines;
  while (stream && !stream->EOF_()) lines << stream->ReadLine();
  return lines;
}

TEST(TextInputStream, AcceptsEveryLineTerminator) {
  struct Row {
    const char* name;
    QByteArray bytes;
    QStringList lines;
  };
  // A terminator ends a line and does not begin another, so "a\nb\n" has two lines, not three. CR
  // directly followed by LF is one end, while LF followed by CR is two and leaves an empty line
  // between.
  const Row rows[] = {
      {"LF", "a\nb\n", {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"CR", "a\rb\r", {"a", "b"}},
      {"no last terminator", "a\nb", {"a", "b"}},
      {"empty line kept", "a\n\nb", {"a", "", "b"}},
      {"CR then LF line", "a\r\n\nb", {"a", "", "b"}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"empty file", "", {}},
  };
  for (const Row& row : rows) EXPECT_EQ(readAll(row.bytes), row.lines) << row.name;
}

TEST(TextInputStream, DecodesBadUtf8WithReplacementCharacters) {
  // The bytes FF and FE never occur in valid UTF-8, so the second line must carry replacement
  // characters yet keep its readable end.
  const QStringList lines = readAll(QByteArray("caf\xc3\xa9\n\xff\xfe ok\n"));
  // An ASSERT, because the lines are indexed next.
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], QString::fromUtf8("caf\xc3\xa9"));
  EXPECT_TRUE(lines[1].contains(QChar::ReplacementCharacter));
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" ok")));

  // A sequence cut off by the end of its line or of the file is marked too, not dropped.
  EXPECT_EQ(readAll(QByteArray("A\xc4\nB\xe2\x82")),
            (QStringList{QStringLiteral("A") + QChar::ReplacementCharacter,
                         QStringLiteral("B") + QChar::ReplacementCharacter + QChar::ReplacementCharacter}));
  // A byte order mark that an editor put first is no part of the first line.
  EXPECT_EQ(readAll(QByteArray("\xEF\xBB\xBFQ\tA\n")), QStringList{QStringLiteral("Q\tA")});
}

TEST(TextInputStream, MissingFileOrFolderGivesNothing) {
  QTemporaryDir dir;
  EXPECT_FALSE(platform::TextInputStream::Open(QDir(dir.path()).filePath(QStringLiteral("none"))).has_value());
  // The path of a folder exists but cannot be read as text, so it counts as nothing to open.
  EXPECT_FALSE(platform::TextInputStream::Open(dir.path()).has_value());
}

TEST(WriteTextFile, ReplacesWholeFileAndReportsFailure) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("index.txt"));
  // An empty string means success; on failure the result is a text that is not empty.
  EXPECT_EQ(platform::writeTextFile(path, QStringLiteral("old\n")), QString());
  // joinLines ends each line with LF, the last one too, which gives "a\nb\n". Nothing of the "old"
  // written before may remain.
  EXPECT_EQ(platform::writeTextFile(path, platform::joinLines({QStringLiteral("a"), QStringLiteral("b")})), QString());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("a\nb\n"));

  const QString inMissingFolder = QDir(dir.path()).filePath(QStringLiteral("gone/x.txt"));
  EXPECT_FALSE(platform::writeTextFile(inMissingFolder, QStringLiteral("x")).isEmpty());
  // The missing folder is not made on the way: the write fails and leaves no file.
  EXPECT_FALSE(QFile::exists(inMissingFolder));
}

TEST(CreateFolderWithFile, FolderAppearsWithItsWholeFileOrNotAtAll) {
  QTemporaryDir dir;
  const QString folder = QDir(dir.path()).filePath(QStringLiteral("config/Quizmere"));
  // "config" does not exist yet either, so the parent folder has to be made as well.
  EXPECT_TRUE(platform::createFolderWithFile(folder, QStringLiteral("testindex.txt"), QStringLiteral("U.S. Capitals")));
  QFile index(folder + QStringLiteral("/testindex.txt"));
  ASSERT_TRUE(index.open(QIODevice::ReadOnly));
  // The content is stored exactly as given, with no line end added.
  EXPECT_EQ(index.readAll(), QByteArray("U.S. Capitals"));
  // Nothing is left beside it.
  EXPECT_EQ(QDir(dir.path() + QStringLiteral("/config")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QStringLiteral("Quizmere")});

  // A folder that is there already, with other content, is left as it is.
  platform::writeTextFile(folder + QStringLiteral("/testindex.txt"), QStringLiteral("Mine\n"));
  // A folder that already exists counts as success, though its file keeps its own content.
  EXPECT_TRUE(platform::createFolderWithFile(folder, QStringLiteral("testindex.txt"), QStringLiteral("U.S. Capitals")));
  // The file was read to its end and has been written since, so it is opened again to read the
  // present content from the start.
  index.close();
  ASSERT_TRUE(index.open(QIODevice::ReadOnly));
  EXPECT_EQ(index.readAll(), QByteArray("Mine\n"));
  // Hidden entries are listed too, so a temporary one left behind would raise the count.
  EXPECT_EQ(QDir(dir.path() + QStringLiteral("/config")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);

  // Where no folder can be made, none is, and nothing is left over.
  platform::writeTextFile(QDir(dir.path()).filePath(QStringLiteral("plain")), QStringLiteral("a file\n"));
  // "plain" is a file, so no folder can be made inside it.
  EXPECT_FALSE(platform::createFolderWithFile(QDir(dir.path()).filePath(QStringLiteral("plain/Quizmere")),
                                              QStringLiteral("testindex.txt"), QStringLiteral("x")));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            (QStringList{QStringLiteral("config"), QStringLiteral("plain")}));
}

}  // namespace
