// Hostile names and files through the Maintenance window's real handlers: each name that cannot
// be a test's is refused with its message before anything is asked or written, and each file the
// import is given is stored by the reading rule, into the data folder and nowhere else.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <random>

#include "data/stored_tests.h"
#include "editor/maintenance_window.h"
#include "editor/name_checks.h"
#include "support/app_fixture.h"
#include "support/disk_snapshot.h"
#include "support/odd_files.h"

#include "support/rows.h"

namespace {

using editor::NameProblem;

QString text(const char* utf8) { return QString::fromUtf8(utf8); }
const QChar kNul(u'\0');


QStringList namesOf(const platform::RowList& list) {
  QStringList names;
  for (int i = 0; i < list.ListCount(); ++i) names << list.Cell(i, 0);
  return names;
}

QByteArray randomBytes(qsizetype size, unsigned seed) {
  std::mt19937 random(seed);
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

class HostileEditor : public AppTest {
 protected:
  HostileEditor() {
    // What a name that climbs out of the data folder would reach or overwrite.
    QFile outside(QDir(config.path()).filePath(QStringLiteral("secret.txt")));
    EXPECT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("stolen\tdata\n");
    config.write(QStringLiteral("quizmere.txt"), "#Window1Position 150,150\n#MyMode See\n");
    config.write(QStringLiteral("Mine.txt"), "Old\tset\n");
  }

  Maintenance& open(const QByteArray& index) {
    config.write(QStringLiteral("testindex.txt"), index);
    startApp();
    EXPECT_TRUE(app->handleMenuItem(QStringLiteral("MaintenanceShowMaintenance")));
    return Maintenance::instance();
  }

  static void addQA(Maintenance& m, const QString& question, const QString& answer) {
    QTest::keyClicks(m.QField, question);
    QTest::keyClicks(m.AField, answer);
    m.AddQA->click();
  }

  // Everything under the folder above the data folder, the data folder included.
  QMap<QString, QByteArray> disk() const { return snapshotOf(config.path()); }
  // Where the name's file would be if nothing checked it (for "../../x", beside the configuration
  // folder, out of the snapshot's reach).
  QString unguardedPath(const QString& name) const { return config.dataFolder() + u'/' + name + QStringLiteral(".txt"); }

  QStringList& shown() { return fake.messages.shown; }
};

// What the form shows, to tell whether a refusal changed any of it.
struct Form {
  QStringList tests;
  int selected = -1;
  QString name;
  Rows rows;
  bool operator==(const Form&) const = default;
};
Form formOf(const Maintenance& m) { return {namesOf(*m.Tests), m.Tests->ListIndex(), m.TestName->Text(), rowsOf(*m.TestLB)}; }

// Names as the user enters them into "Test Name": typed key by key, pasted (what no key types:
// NUL, line breaks), or brought by selecting a test of a hand-edited index (longer than typing
// allows); then a Q/A set is added and "Save Test" pressed.
TEST_F(HostileEditor, TestNamesThatCannotBeAFileOfTheDataFolderAreRefusedBySaveTest) {
  const auto typed = [](const char* name) {
    return [=](Maintenance& m) { QTest::keyClicks(m.TestName, QString::fromUtf8(name)); };
  };
  const auto pasted = [](QString name) {
    return [=](Maintenance& m) {
      QApplication::clipboard()->setText(name);
      m.TestName->paste();
    };
  };
  const QString longName(300, u'n');
  const auto selected = [](int row) { return [=](Maintenance& m) { m.Tests->SetListIndex(row); }; };
  struct Case {
    const char* what;
    QString name;  // what the field holds then
    std::function<void(Maintenance&)> enter;
    NameProblem problem;
  };
  const Case cases[] = {
      {"a slash", "a/b", typed("a/b"), NameProblem::SlashOrNul},
      {"a slash alone", "/", typed("/"), NameProblem::SlashOrNul},
      {"up and out", "../secret", typed("../secret"), NameProblem::SlashOrNul},
      {"up and out, from the index", "../secret", selected(2), NameProblem::SlashOrNul},
      {"beyond the configuration folder", "../../escape", typed("../../escape"), NameProblem::SlashOrNul},
      {"dot dot", "..", typed(".."), NameProblem::DotName},
      {"dot", ".", typed("."), NameProblem::DotName},
      {"a NUL", text("Mine") + kNul + text("x"), pasted(text("Mine") + kNul + text("x")), NameProblem::SlashOrNul},
      {"a NUL alone", QString(kNul), pasted(QString(kNul)), NameProblem::SlashOrNul},
      {"a line feed", "two\nlines", pasted("two\nlines"), NameProblem::LineBreak},
      {"a carriage return", "two\rlines", pasted("two\rlines"), NameProblem::LineBreak},
      {"CR LF at the end", "Mine\r\n", pasted("Mine\r\n"), NameProblem::LineBreak},
      {"a line separator", text("two\u2028lines"), pasted(text("two\u2028lines")), NameProblem::LineBreak},
      {"the index's name", "testindex", typed("testindex"), NameProblem::DataFileName},
      {"the index's name in capitals", "TESTINDEX", typed("TESTINDEX"), NameProblem::DataFileName},
      {"the index's name in mixed case, from the index", "TestIndex", selected(3), NameProblem::DataFileName},
      {"the preferences' name", "quizmere", typed("quizmere"), NameProblem::DataFileName},
      {"the preferences' name in mixed case", "QuizMere", typed("QuizMere"), NameProblem::DataFileName},
      {"the preferences' name in other case", "qUIZMERE", typed("qUIZMERE"), NameProblem::DataFileName},
      {"300 characters, from the index", longName, selected(4), NameProblem::TooLong},
  };
  Maintenance& m = open("U.S. Capitals\nMine\n../secret\nTestIndex\n" + longName.toUtf8() + "\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m.ClearInfo->click();
    shown().clear();
    c.enter(m);
    ASSERT_EQ(m.TestName->Text(), c.name);
    addQA(m, QStringLiteral("Q"), QStringLiteral("A"));
    const Form before = formOf(m);
    const auto files = disk();
    const bool there = QFileInfo::exists(unguardedPath(c.name));
    m.SaveTest->click();
    EXPECT_EQ(shown(), QStringList{editor::nameRefusal(c.problem)});
    EXPECT_EQ(formOf(m), before);
    EXPECT_EQ(disk(), files);
    EXPECT_EQ(QFileInfo::exists(unguardedPath(c.name)), there) << "a file where the unchecked name leads";
  }
  EXPECT_TRUE(fake.messages.asked.empty()) << "a refused name asks nothing, not even to replace";

  // Typing stops at 15 characters: 300 typed give a name of 15, which is stored.
  m.ClearInfo->click();
  shown().clear();
  QTest::keyClicks(m.TestName, longName);
  ASSERT_EQ(m.TestName->Text(), QString(15, u'n'));
  addQA(m, QStringLiteral("Q"), QStringLiteral("A"));
  m.SaveTest->click();
  EXPECT_TRUE(shown().isEmpty());
  EXPECT_EQ(config.read(QString(15, u'n') + QStringLiteral(".txt")), QByteArray("Q\tA\n"));
  EXPECT_EQ(config.read(QStringLiteral("testindex.txt")),
            "U.S. Capitals\nMine\n../secret\nTestIndex\n" + longName.toUtf8() + "\n" + QByteArray(15, 'n') + "\n");
}

class HostileImport : public HostileEditor {
 public:
  // A file in a folder of its own, as the user picks it.
  QString source(const QString& fileName, const QByteArray& bytes) {
    const QString path = sources_.path() + u'/' + fileName;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
    file.write(bytes);
    return path;
  }

 protected:
  void import(Maintenance& m, const QString& path) {
    fake.fileDialogs.next = path;
    m.LoadTestFile->click();
  }
  QTemporaryDir sources_;
};

// The import's name is the file's name less its last four characters: each that cannot be a
// test's name is refused with its message before the file is read, and nothing changes.
TEST_F(HostileImport, FileNamesThatGiveNoSafeTestNameAreRefused) {
  struct Case {
    QString fileName;
    bool onDisk;  // a real file; otherwise only what a dialog could answer
    NameProblem problem;
  };
  const Case cases[] = {
      {"TestIndex.txt", true, NameProblem::DataFileName},
      {"testindex.TXT", true, NameProblem::DataFileName},
      {"tEsTiNdEx.csv", true, NameProblem::DataFileName},
      {"QUIZMERE.txt", true, NameProblem::DataFileName},
      {"quizmere.bak", true, NameProblem::DataFileName},
      {"...txt", true, NameProblem::DotName},  // ".."
      {"..csv", true, NameProblem::DotName},   // "."
      {"two\nlines.txt", true, NameProblem::LineBreak},
      {"cr only\r.txt", true, NameProblem::LineBreak},
      {text("para\u2029.txt"), true, NameProblem::LineBreak},
      {"abcd", true, NameProblem::Empty},
      {".txt", true, NameProblem::Empty},
      {"abc", true, NameProblem::Empty},
      {QString(300, u'x') + ".txt", false, NameProblem::TooLong},  // longer than a file system takes
      {text("Mine") + kNul + text("x.txt"), false, NameProblem::SlashOrNul},
  };
  Maintenance& m = open("U.S. Capitals\nMine\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName.toStdString());
    const QString path = c.onDisk ? source(c.fileName, "Q\tA\n") : sources_.path() + u'/' + c.fileName;
    if (c.onDisk) {
      ASSERT_TRUE(QFileInfo::exists(path));
    }
    shown().clear();
    const Form before = formOf(m);
    const auto files = disk();
    const auto sources = snapshotOf(sources_.path());
    import(m, path);
    EXPECT_EQ(shown(), QStringList{editor::nameRefusal(c.problem)});
    EXPECT_EQ(formOf(m), before);
    EXPECT_EQ(disk(), files);
    EXPECT_EQ(snapshotOf(sources_.path()), sources);
  }
}

// Files of every kind: each is read by the reading rule and stored as a test of that name, whose
// file reads back as the rows imported; the file itself is only read, and nothing else changes.
TEST_F(HostileImport, FilesOfEveryKindAreStoredByTheReadingRule) {
  struct Case {
    const char* name;
    std::function<QString(HostileImport&)> make;  // writes the file, gives its path
    std::function<void(const platform::RowList&)> check;
  };
  const auto bytes = [](const char* fileName, QByteArray content) {
    return [=](HostileImport& t) { return t.source(QString::fromUtf8(fileName), content); };
  };
  const auto exactly = [](Rows expected) {
    return [=](const platform::RowList& list) { EXPECT_EQ(rowsOf(list), expected); };
  };
  const QChar bad = QChar::ReplacementCharacter;
  // About 100 MB of Q/A sets, written in pieces so that the test's own memory stays small.
  constexpr int kHugeRows = 100'000;
  const auto hugeLine = [](int i) {
    return "Question " + QByteArray::number(i) + " " + QByteArray(1000, 'q') + "\tAnswer " + QByteArray::number(i) + "\n";
  };
  const auto huge = [&](HostileImport& t) {
    const QString path = t.source(QStringLiteral("Huge.txt"), QByteArray());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray piece;
    for (int i = 0; i < kHugeRows; ++i) {
      piece += hugeLine(i);
      if (piece.size() >= (1 << 20) || i == kHugeRows - 1) {
        file.write(piece);
        piece.clear();
      }
    }
    EXPECT_GE(file.size(), 100'000'000);
    return path;
  };
  const Case cases[] = {
      {"empty", bytes("Empty.txt", ""), exactly({})},
      {"only line ends", bytes("Blank.txt", "\r\n\n"), exactly({})},
      {"CR only", bytes("Mac.txt", "Q1\tA1\rQ2\tA2\r\rlost\tset\r"), exactly({{"Q1", "A1"}, {"Q2", "A2"}})},
      {"Latin-1, not UTF-8", bytes("Latin.txt", "K\xf6ln\tCologne\n"), exactly({{text("K") + bad + text("ln"), "Cologne"}})},
      {"UTF-16", bytes("Wide.txt", QByteArray("\xff\xfeQ\0\t\0A\0", 8)),
       exactly({{QString(2, bad) + text("Q") + kNul, QString(kNul) + text("A") + kNul}})},
      {"binary", bytes("Noise.bin", randomBytes(1 << 20, 5)), [](const platform::RowList&) {}},
      {"a 10 MB line with no end", bytes("Line.txt", QByteArray(10 << 20, 'q') + "\ta"),
       exactly({{QString(10 << 20, u'q'), "a"}})},
      {"100 MB of Q/A sets", huge,
       [&](const platform::RowList& list) {
         ASSERT_EQ(list.ListCount(), kHugeRows);
         EXPECT_EQ(list.Cell(0, 0), QString::fromUtf8(hugeLine(0).split('\t')[0]));
         EXPECT_EQ(list.Cell(kHugeRows - 1, 1), QStringLiteral("Answer %1").arg(kHugeRows - 1));
       }},
  };
  Maintenance& m = open("U.S. Capitals\nMine\n");
  QStringList names = {"U.S. Capitals", "Mine"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = c.make(*this);
    const QString name = editor::importedTestName(QFileInfo(path).fileName());
    shown().clear();
    auto expected = disk();
    const auto sources = snapshotOf(sources_.path());
    import(m, path);
    EXPECT_TRUE(shown().isEmpty()) << shown().join(u'\n').toStdString();
    c.check(*m.TestLB);
    names << name;
    EXPECT_EQ(namesOf(*m.Tests), names);

    // Stored: its file reads back as what was imported (no cell holds a TAB or a line break that
    // would split it otherwise), the index lists it, and nothing else changed.
    platform::Table stored(2);
    stored_tests::readTestFile(name, stored);
    ASSERT_EQ(stored.ListCount(), m.TestLB->ListCount());
    for (int i = 0; i < stored.ListCount(); ++i)
      ASSERT_TRUE(stored.Cell(i, 0) == m.TestLB->Cell(i, 0) && stored.Cell(i, 1) == m.TestLB->Cell(i, 1)) << "row " << i;
    stored.DeleteAllRows();
    auto lines = stored_tests::readLinesUntilEmpty(stored_tests::indexPath());
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, names);
    auto after = disk();
    for (const QString& changed : {QStringLiteral("Quizmere/testindex.txt"), "Quizmere/" + name + ".txt"}) {
      expected.remove(changed);
      after.remove(changed);
    }
    EXPECT_EQ(after, expected);
    EXPECT_EQ(snapshotOf(sources_.path()), sources);
  }
}

// A FIFO, a socket or a device (or a link to one) chosen in "Select a Text file" is a file that
// cannot be read: the message says so at once, nothing is stored, and it stays as it was.
TEST_F(HostileImport, AFileThatIsNoRegularFileCannotBeRead) {
  Maintenance& m = open("U.S. Capitals\nMine\n");
  QTemporaryDir spare;
  odd_files::FifoFeeder feeder;
  int i = 0;
  for (const odd_files::Kind& kind : odd_files::kinds()) {
    SCOPED_TRACE(kind.name);
    const QString fileName = QStringLiteral("Odd %1.txt").arg(++i);
    const QString path = sources_.path() + u'/' + fileName;
    ASSERT_TRUE(kind.make(path, spare.path()));
    const QString odd = odd_files::describe(path);
    feeder.feed(path, "Waited\tfor\n");
    shown().clear();
    const auto files = disk();
    import(m, path);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("The file \"%1\" could not be read, so nothing was imported.").arg(fileName)});
    EXPECT_EQ(namesOf(*m.Tests), (QStringList{"U.S. Capitals", "Mine"}));
    EXPECT_EQ(m.TestLB->ListCount(), 0);
    EXPECT_EQ(disk(), files);
    EXPECT_EQ(odd_files::describe(path), odd);
  }
}

}  // namespace
