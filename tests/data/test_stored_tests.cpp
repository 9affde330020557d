/*
 * Checks how tests are kept as text: splitting a line at its TABs, reading and writing test files,
 * the index of names, the built-in default test and the place of the data folder. The file cases
 * write exact bytes, call the reader and compare the rows that end up in a platform::Table, with
 * the question in column 0 and the answer in column 1. A read replaces what the table held, so
 * several tests put a stray row in first. The writers return an empty string on success and a
 * message on failure.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "data/stored_tests.h"
#include "platform/row_list.h"
#include "support/config_folder.h"
#include "support/fakes.h"

#include "support/rows.h"

namespace {

using stored_tests::readTestFile;


TEST(SplitQA, TakesFieldsOneAndTwoOfTheTabbedLine) {
  struct Row {
    const char* line;
    const char* q;
    const char* a;
  };
  const Row rows[] = {
      {"Q\tA", "Q", "A"},        {"only a question", "only a question", ""}, {"Q\tA\textra", "Q", "A"},
      {"\t", "", ""},            {"Q\t", "Q", ""},                            {"\tA", "", "A"},
      {"  \t  ", "  ", "  "},
  };
  // Nothing is trimmed, so "  \t  " gives two spaces on both sides. Text after a second TAB is
  // dropped, and a line without a TAB is all question.
  for (const Row& row : rows) {
    const auto [q, a] = stored_tests::splitQA(QString::fromUtf8(row.line));
    EXPECT_EQ(q, QString::fromUtf8(row.q)) << row.line;
    EXPECT_EQ(a, QString::fromUtf8(row.a)) << row.line;
  }
}

class TestFiles : public ::testing::Test {
 protected:
  ConfigFolder config;
  platform::Table list{2};
};

// Whether a line is empty is judged on the whole line, before it is split. "\t" therefore gives a
// row of two empty cells and reading goes on, while a bare line end stops it and Q2 behind it is
// lost.
TEST_F(TestFiles, ReadingStopsAtTheFirstEmptyLine) {
  struct Row {
    const char* name;
    QByteArray bytes;
    std::vector<QA> rows;
  };
  const Row rows[] = {
      {"LF", "Q1\tA1\nQ2\tA2\n", {{"Q1", "A1"}, {"Q2", "A2"}}},
      {"CR LF", "Q1\tA1\r\nQ2\tA2\r\n", {{"Q1", "A1"}, {"Q2", "A2"}}},
      {"CR only", "Q1\tA1\rQ2\tA2", {{"Q1", "A1"}, {"Q2", "A2"}}},
      {"last line without terminator", "Q1\tA1\nQ2\tA2", {{"Q1", "A1"}, {"Q2", "A2"}}},
      {"empty line mid-file", "Q1\tA1\n\nQ2\tA2\n", {{"Q1", "A1"}}},
      {"first line empty", "\nQ1\tA1\n", {}},
      {"line of only a TAB goes on", "\t\nQ2\tA2\n", {{"", ""}, {"Q2", "A2"}}},
      {"line of spaces is not empty", "   \nQ2\tA2\n", {{"   ", ""}, {"Q2", "A2"}}},
      {"no TAB", "whole line\n", {{"whole line", ""}}},
      {"two TABs", "Q\tA\tdropped\n", {{"Q", "A"}}},
      {"empty file", "", {}},
  };
  for (const Row& row : rows) {
    config.write(QStringLiteral("T.txt"), row.bytes);
    // This row must be gone after the read. In the "first line empty" and "empty file" cases it
    // also shows that the table is cleared even though no row is added.
    list.AddRow(QStringLiteral("left over"));
    readTestFile(QStringLiteral("T"), list);
    EXPECT_EQ(rowsOf(list), row.rows) << row.name;
  }
}

TEST_F(TestFiles, MissingFileGivesNoQASets) {
  // The list is cleared even when there is no file to read; otherwise the rows of the test chosen
  // before would stay under the new name.
  list.AddRow(QStringLiteral("left over"));
  readTestFile(QStringLiteral("Nowhere"), list);
  EXPECT_EQ(list.ListCount(), 0);
}

TEST_F(TestFiles, NamesThatLeaveTheDataFolderReadNothing) {
  // A file one level up, that "../secret" would reach.
  QFile outside(QDir(config.path()).filePath(QStringLiteral("secret.txt")));
  // The file has to exist, or an empty list for "../secret" would prove nothing more than a
  // missing file does.
  ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
  outside.write("stolen\tdata\n");
  outside.close();
  config.write(QStringLiteral("plain.txt"), "Q\tA\n");
  // The last name ends in a NUL character, appended as a QChar so that it is part of the string
  // and not its terminator.
  for (const QString& name : {QStringLiteral("../secret"), QStringLiteral("a/b"), QStringLiteral("."),
                              QStringLiteral(".."), QStringLiteral("x") + QChar(u'\0')}) {
    list.AddRow(QStringLiteral("left over"));
    readTestFile(name, list);
    EXPECT_EQ(list.ListCount(), 0) << name.toStdString();
  }
  // The counterpart: an ordinary name in the same folder is read, so the empty lists above come
  // from the names and not from a reader that finds nothing.
  readTestFile(QStringLiteral("plain"), list);
  EXPECT_EQ(list.ListCount(), 1);
}

TEST_F(TestFiles, WrittenTestReadsBackInOrder) {
  platform::Table rows{2};
  // The rows include an empty answer and an empty question, the two cases where a TAB stands at
  // the end or the start of the written line.
  for (const auto& [q, a] : std::vector<QA>{{"Q1", "A1"}, {"Q 2", ""}, {"", "A3"}}) {
    rows.AddRow(q);
    rows.SetCell(rows.LastIndex(), 1, a);
  }
  config.write(QStringLiteral("placeholder"), "");  // the data folder
  ASSERT_EQ(stored_tests::writeTestFile(QStringLiteral("Mine"), rows), QString());
  EXPECT_EQ(config.read(QStringLiteral("Mine.txt")), QByteArray("Q1\tA1\nQ 2\t\n\tA3\n"));
  readTestFile(QStringLiteral("Mine"), list);
  // The empty question of the last row is no empty line: it reads back.
  EXPECT_EQ(rowsOf(list), (std::vector<QA>{{"Q1", "A1"}, {"Q 2", ""}, {"", "A3"}}));

  // A table without rows gives a file of zero bytes, not one with an empty line.
  ASSERT_EQ(stored_tests::writeTestFile(QStringLiteral("Empty"), platform::Table{2}), QString());
  EXPECT_EQ(config.read(QStringLiteral("Empty.txt")), QByteArray(""));
  ASSERT_EQ(stored_tests::writeTestIndex({QStringLiteral("U.S. Capitals"), QStringLiteral("Mine")}), QString());
  EXPECT_EQ(config.read(QStringLiteral("testindex.txt")), QByteArray("U.S. Capitals\nMine\n"));
}

// What runs before the new file takes the old one's place (the editor writes the index there):
// its failure leaves the old file, and so does a swap that fails after it; neither leaves a
// temporary file.
TEST_F(TestFiles, WhatRunsBeforeTheSwapDecidesWhetherItComes) {
  platform::Table rows{2};
  rows.AddRow(QStringLiteral("New"));
  rows.SetCell(0, 1, QStringLiteral("set"));
  // Hidden and system entries are listed too, so a temporary file would be seen here even if its
  // name began with a dot.
  const auto entries = [&] {
    return QDir(config.dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  };
  config.write(QStringLiteral("Mine.txt"), "Old\tset\n");

  int ran = 0;
  // A non-empty text from the callback cancels the swap, and the same text comes back as the
  // result of writeTestFile.
  EXPECT_EQ(stored_tests::writeTestFile(QStringLiteral("Mine"), rows, [&] {
              ++ran;
              return QStringLiteral("the index could not be written");
            }),
            QStringLiteral("the index could not be written"));
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(config.read(QStringLiteral("Mine.txt")), QByteArray("Old\tset\n"));
  EXPECT_EQ(entries(), QStringList{"Mine.txt"});

  // The old file turned into a folder meanwhile: the swap fails and says so.
  const QString path = stored_tests::testFilePath(QStringLiteral("Mine"));
  // The callback agrees by returning an empty string, but by then Mine.txt is a folder with
  // another folder inside, which a file can't replace. The wording of the message isn't fixed, so
  // the test asks only that there is one.
  EXPECT_NE(stored_tests::writeTestFile(QStringLiteral("Mine"), rows, [&] {
              QFile::remove(path);
              QDir().mkpath(path + QStringLiteral("/inside"));
              return QString();
            }),
            QString());
  EXPECT_TRUE(QFileInfo(path).isDir());
  EXPECT_EQ(entries(), QStringList{"Mine.txt"});

  // The folder must go first, since no file can be written under a name that a folder holds.
  QDir(path).removeRecursively();
  config.write(QStringLiteral("Mine.txt"), "Old\tset\n");
  EXPECT_EQ(stored_tests::writeTestFile(QStringLiteral("Mine"), rows, [&] {
              // The old content is still in place while it runs.
              EXPECT_EQ(config.read(QStringLiteral("Mine.txt")), QByteArray("Old\tset\n"));
              return QString();
            }),
            QString());
  EXPECT_EQ(config.read(QStringLiteral("Mine.txt")), QByteArray("New\tset\n"));
  EXPECT_EQ(entries(), QStringList{"Mine.txt"});
}

TEST(DefaultTest, HoldsTheFiftyCapitalsInStoredOrder) {
  platform::Table list{2};
  stored_tests::fillDefaultTest(list);
  ASSERT_EQ(list.ListCount(), 50);
  EXPECT_EQ(list.Cell(0, 0), QStringLiteral("What city is the capital of Alabama?"));
  EXPECT_EQ(list.Cell(0, 1), QStringLiteral("Montgomery"));
  // Rows from the middle and the end pin the order: one missing or extra row before them would
  // shift these indexes.
  EXPECT_EQ(list.Cell(19, 0), QStringLiteral("What city is the capital of Maryland?"));
  EXPECT_EQ(list.Cell(19, 1), QStringLiteral("Annapolis"));
  EXPECT_EQ(list.Cell(47, 1), QStringLiteral("Charleston"));
  EXPECT_EQ(list.Cell(49, 0), QStringLiteral("What city is the capital of Wyoming?"));
  EXPECT_EQ(list.Cell(49, 1), QStringLiteral("Cheyenne"));
  for (int i = 0; i < 50; ++i) {
    EXPECT_TRUE(list.Cell(i, 0).startsWith(QStringLiteral("What city is the capital of "))) << i;
    EXPECT_FALSE(list.Cell(i, 1).isEmpty()) << i;
    // The resource holds 52 TABs for 50 rows, so at least one line has more than the one that
    // separates question from answer. None of the surplus may end up in an answer.
    EXPECT_FALSE(list.Cell(i, 1).contains(u'\t')) << i;
  }
}

TEST(DefaultTest, ResourceIsTheExactText) {
  QFile resource(QStringLiteral(":/default_test.txt"));
  ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
  const QByteArray text = resource.readAll();
  EXPECT_EQ(text.size(), 2392);
  // The lines are separated by CR, not ended by it: 49 of them make 50 rows, and none follows the
  // last. A conversion of line ends would change these counts or bring in an LF.
  EXPECT_EQ(text.count('\r'), 49);
  EXPECT_EQ(text.count('\t'), 52);
  EXPECT_FALSE(text.endsWith('\r'));
  EXPECT_FALSE(text.contains('\n'));
}

TEST(TestIndex, ReadsNamesUpToTheFirstEmptyLineOrSaysItIsMissing) {
  ConfigFolder config;
  fakes::EventLog log;
  fakes::MessageBoxes messages(log);
  platform::Table names{1};

  // Creates the data folder without an index, so the message is about the missing file and not the
  // missing folder.
  config.write(QStringLiteral("placeholder"), "");
  stored_tests::readTestIndex(names, messages);
  EXPECT_EQ(messages.shown, QStringList{QStringLiteral("There is no Test Index file!")});
  EXPECT_EQ(names.ListCount(), 0);

  // Mixes CR LF and LF in one file. "Lost" stands after the empty line and is not read.
  config.write(QStringLiteral("testindex.txt"), "U.S. Capitals\r\nMine\n\nLost\n");
  stored_tests::readTestIndex(names, messages);
  ASSERT_EQ(names.ListCount(), 2);
  EXPECT_EQ(names.Cell(0, 0), QStringLiteral("U.S. Capitals"));
  EXPECT_EQ(names.Cell(1, 0), QStringLiteral("Mine"));
  // The list of shown messages only grows here, so a size of 1 means that the second read added
  // none.
  EXPECT_EQ(messages.shown.size(), 1);
}

// The data folder lies in $XDG_CONFIG_HOME when that is an absolute path; a relative one is
// ignored as the XDG base directory rules say (else it would follow the folder the program was
// started from), and so is an empty one: ~/.config then.
TEST(DataFolder, IsInTheConfigurationFolderWhereARelativeOneIsIgnored) {
  struct Row {
    const char* value;  // nothing: not set
    const char* folder;  // below the home folder, or absolute
  };
  const Row rows[] = {
      {"/somewhere/config", "/somewhere/config/Quizmere"},
      {"/somewhere/config/", "/somewhere/config/Quizmere"},
      {nullptr, ".config/Quizmere"},
      {"", ".config/Quizmere"},
      {"relative/config", ".config/Quizmere"},
      {"./config", ".config/Quizmere"},
      {"config", ".config/Quizmere"},
      {"~/config", ".config/Quizmere"},  // no shell expands it: relative too
  };
  QTemporaryDir home;
  // Stands before the first qputenv, while both variables still have the values the process came
  // with.
  const KeptEnvironment kept{"HOME", "XDG_CONFIG_HOME"};
  qputenv("HOME", home.path().toUtf8());
  for (const Row& row : rows) {
    // Unset and set to an empty text are different states of the environment; both have to lead to
    // ~/.config.
    if (row.value)
      qputenv("XDG_CONFIG_HOME", row.value);
    else
      qunsetenv("XDG_CONFIG_HOME");
    const QString folder = QString::fromUtf8(row.folder);
    // A folder that starts with a slash is expected as it stands. The others go below the
    // temporary home, so ".config/Quizmere" becomes that path, a slash and ".config/Quizmere".
    EXPECT_EQ(stored_tests::dataFolder(), folder.startsWith(u'/') ? folder : home.path() + u'/' + folder)
        << (row.value ? row.value : "(not set)");
  }
}

}  // namespace
