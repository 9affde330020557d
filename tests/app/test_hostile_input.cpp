// Hostile files and names through the real readers and the Control Panel: each gives the reading
// rule's result or nothing, never a crash, and nothing on disk is changed or written elsewhere.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <tuple>
#include <limits>
#include <optional>
#include <random>
#include <unistd.h>

#include "drill/module1.h"
#include "data/preferences.h"
#include "data/stored_tests.h"
#include "drill/control_panel.h"
#include "support/app_fixture.h"
#include "support/disk_snapshot.h"
#include "support/odd_files.h"

#include "support/rows.h"

namespace {

constexpr qsizetype kHuge = 100 * 1024 * 1024;


QString text(const char* utf8) { return QString::fromUtf8(utf8); }
QString withNul(const char* before, const char* after) { return text(before) + QChar(u'\0') + text(after); }
const QChar kBad = QChar::ReplacementCharacter;

QByteArray randomBytes(qsizetype size, unsigned seed) {
  std::mt19937 random(seed);
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// A file of about 100 MB made of numbered lines, written in pieces so that the test's own memory
// stays small; `lines` says how many there are.
void writeHuge(const QString& path, const std::function<QByteArray(int)>& line, qsizetype* lines = nullptr) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QByteArray piece;
  qsizetype written = 0;
  for (int i = 0; written + piece.size() < kHuge; ++i) {
    piece += line(i);
    if (lines) *lines = i + 1;
    if (piece.size() >= (1 << 20)) {
      written += file.write(piece);
      piece.clear();
    }
  }
  if (!piece.isEmpty()) file.write(piece);
}

class HostileInput : public AppTest {
 protected:
  Window1& cp() { return Window1::instance(); }
  QString dataFile(const QString& name) const { return QDir(config.dataFolder()).filePath(name); }
  // What a name that climbs out of the data folder would reach.
  void plantOutside() {
    QFile outside(QDir(config.path()).filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("stolen\tdata\n");
  }
};

// Test files of every kind, selected in the Control Panel as the test "T".
TEST_F(HostileInput, TestFilesGiveTheReadingRulesRowsOrNone) {
  struct Case {
    const char* name;
    std::function<void(const QString& path)> write;
    std::function<void(const Rows&)> check;  // beside the rules that every row keeps
  };
  const auto exactly = [](Rows expected) { return [expected](const Rows& rows) { EXPECT_EQ(rows, expected); }; };
  const auto count = [](qsizetype n) { return [n](const Rows& rows) { EXPECT_EQ(static_cast<qsizetype>(rows.size()), n); }; };
  const auto bytes = [](QByteArray content) {
    return [content](const QString& path) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(content);
    };
  };
  const auto hugeLine = [](int i) {
    return "Question " + QByteArray::number(i) + QByteArray(1000, '?') + "\tAnswer " + QByteArray::number(i) + "\n";
  };
  qsizetype hugeRows = 0;
  const Case cases[] = {
      {"empty", bytes(""), exactly({})},
      {"only line ends", bytes("\r\n\r\n\n"), exactly({})},
      {"CR only", bytes("Q1\tA1\rQ2\tA2\r\rlost\tset"), exactly({{"Q1", "A1"}, {"Q2", "A2"}})},
      {"Latin-1, not UTF-8", bytes("K\xf6ln\tCologne\n"), exactly({{text("K") + kBad + text("ln"), "Cologne"}})},
      {"UTF-8 with a byte order mark", bytes("\xef\xbb\xbfK\xc3\xb6ln\tCologne\r\n"),
       exactly({{text("K\xc3\xb6ln"), "Cologne"}})},
      {"UTF-16 with a byte order mark", bytes(QByteArray("\xff\xfeQ\0\t\0A\0\n\0", 10)),
       exactly({{QString(2, kBad) + withNul("Q", ""), withNul("", "A") + QChar(u'\0')}, {QString(QChar(u'\0')), ""}})},
      {"NUL bytes in a set", bytes(QByteArray("Q\0x\tA\0y\n", 8)), exactly({{withNul("Q", "x"), withNul("A", "y")}})},
      {"binary", bytes(randomBytes(1 << 20, 7)), [](const Rows&) {}},
      {"a 10 MB line with no end", bytes(QByteArray(10 << 20, 'q') + "\t" + QByteArray(5, 'a')), count(1)},
      {"100 MB of Q/A sets", [&](const QString& path) { writeHuge(path, hugeLine, &hugeRows); },
       [&](const Rows& rows) {
         ASSERT_EQ(static_cast<qsizetype>(rows.size()), hugeRows);
         EXPECT_EQ(rows.front().q, QString::fromUtf8(hugeLine(0).split('\t')[0]));
         EXPECT_EQ(rows.back().a, QStringLiteral("Answer %1").arg(hugeRows - 1));
       }},
  };
  config.write(QStringLiteral("testindex.txt"), "U.S. Capitals\nT\n");
  config.write(QStringLiteral("T.txt"), "");
  startApp();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.write(dataFile(QStringLiteral("T.txt")));
    const auto before = snapshotOf(config.path());
    cp().Tests->SetListIndex(1);
    const Rows rows = rowsOf(cp().Tests2);
    c.check(rows);
    for (const QA& row : rows) {
      ASSERT_FALSE(row.q.contains(u'\t') || row.a.contains(u'\t'));
      ASSERT_FALSE(row.q.contains(u'\n') || row.q.contains(u'\r') || row.a.contains(u'\n') || row.a.contains(u'\r'));
    }
    EXPECT_EQ(Module1::get().PointerCount, static_cast<int>(rows.size()) - 1);
    EXPECT_EQ(cp().TestSelected->Text(), QStringLiteral("T"));
    EXPECT_TRUE(fake.messages.shown.isEmpty());
    EXPECT_EQ(snapshotOf(config.path()), before);
    cp().Tests->SetListIndex(0);
  }
  QFile::remove(dataFile(QStringLiteral("T.txt")));
}

// Test indexes of every kind, read by the Control Panel as it opens.
TEST_F(HostileInput, TestIndexesListTheirFirstLinesOrSayThereIsNone) {
  struct Case {
    const char* name;
    std::function<void(const QString& path)> write;
    std::optional<QStringList> names;  // nothing: any names without line ends
    bool missing = false;              // "There is no Test Index file!"
  };
  const auto bytes = [](QByteArray content) {
    return [content](const QString& path) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(content);
    };
  };
  const Case cases[] = {
      {"empty", bytes(""), QStringList{}},
      {"CR only", bytes("U.S. Capitals\rMine\r"), QStringList{"U.S. Capitals", "Mine"}},
      {"UTF-8 with a byte order mark and CR LF", bytes("\xef\xbb\xbfU.S. Capitals\r\nMine\r\n"),
       QStringList{"U.S. Capitals", "Mine"}},
      {"Latin-1, not UTF-8", bytes("U.S. Capitals\nK\xf6ln\n"), QStringList{"U.S. Capitals", text("K") + kBad + text("ln")}},
      {"binary", bytes(randomBytes(1 << 20, 11)), std::nullopt},
      {"a folder in its place", [](const QString& path) { QDir().mkpath(path); }, QStringList{}, true},
      {"100 MB after an empty third line",
       [](const QString& path) {
         writeHuge(path, [](int i) { return i == 0 ? QByteArray("U.S. Capitals\nMine\n\n") : QByteArray(4096, 'x') + "\n"; });
       },
       QStringList{"U.S. Capitals", "Mine"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(config.dataFolder()).removeRecursively();
    QDir().mkpath(config.dataFolder());
    c.write(dataFile(QStringLiteral("testindex.txt")));
    const auto before = snapshotOf(config.path());
    fake.messages.shown.clear();
    startApp();
    const QStringList names = [&] {
      QStringList list;
      for (int i = 0; i < cp().Tests->ListCount(); ++i) list << cp().Tests->Cell(i, 0);
      return list;
    }();
    if (c.names) {
      EXPECT_EQ(names, *c.names);
    }
    for (const QString& name : names) EXPECT_FALSE(name.isEmpty() || name.contains(u'\n') || name.contains(u'\r'));
    EXPECT_EQ(fake.messages.shown, c.missing ? QStringList{"There is no Test Index file!"} : QStringList{});
    EXPECT_EQ(snapshotOf(config.path()), before);
    closeAllWindows();
    app.reset();
  }
}

TEST(HostileIndex, HundredMegabytesOfNamesAreAllListed) {
  ConfigFolder config;
  QDir().mkpath(config.dataFolder());
  const auto name = [](int i) { return "Test " + QByteArray::number(i) + " " + QByteArray(1000, 'n') + "\n"; };
  qsizetype expected = 0;
  writeHuge(stored_tests::indexPath(), name, &expected);
  fakes::EventLog log;
  fakes::MessageBoxes messages(log);
  platform::Table names(1);
  stored_tests::readTestIndex(names, messages);
  ASSERT_EQ(names.ListCount(), expected);
  EXPECT_EQ(names.Cell(static_cast<int>(expected) - 1, 0), QString::fromUtf8(name(static_cast<int>(expected) - 1).chopped(1)));
  EXPECT_TRUE(messages.shown.isEmpty());
}

// Names in a hand-edited index: a name is the name of a file in the data folder, or of no test.
TEST_F(HostileInput, NamesInTheIndexReadOnlyFilesOfTheDataFolder) {
  struct Case {
    QString name;
    std::optional<int> rows;  // nothing: whatever that file holds, as long as nothing is written
  };
  plantOutside();
  QDir().mkpath(dataFile(QStringLiteral("a")));
  config.write(QStringLiteral("a/b.txt"), "in\ta subfolder\n");
  config.write(QStringLiteral(":odd.txt"), "colon\tfirst\n");
  config.write(QStringLiteral("Plain.txt"), "Q\tA\n");
  const Case cases[] = {
      {"../secret", 0},
      {config.path() + "/secret", 0},
      {"a/b", 0},
      {".", 0},
      {"..", 0},
      {withNul("Plain", ""), 0},
      {QString(300, u'x'), 0},
      {":/default_test", 0},  // not the program's own resource
      {":odd", 1},
      {"Plain", 1},
      {"PLAIN", 0},  // the file system tells letter case apart
      {"testindex", std::nullopt},
      {"TESTINDEX", std::nullopt},
      {"quizmere", std::nullopt},
      {"Quizmere", std::nullopt},
  };
  QByteArray index = "U.S. Capitals\n";
  for (const Case& c : cases) index += c.name.toUtf8() + "\n";
  config.write(QStringLiteral("testindex.txt"), index);
  config.write(QStringLiteral("quizmere.txt"), "#MyMode Hear\n");
  startApp();
  ASSERT_EQ(cp().Tests->ListCount(), static_cast<int>(std::size(cases)) + 1);
  const auto before = snapshotOf(config.path());
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name.toStdString());
    ASSERT_EQ(cp().Tests->Cell(i + 1, 0), c.name);
    cp().Tests->SetListIndex(i + 1);
    if (c.rows) {
      EXPECT_EQ(cp().Tests2.ListCount(), *c.rows);
    }
    for (const QA& row : rowsOf(cp().Tests2)) EXPECT_NE(row.q, QStringLiteral("stolen"));
    EXPECT_EQ(snapshotOf(config.path()), before);
  }
  EXPECT_TRUE(fake.messages.shown.isEmpty());
}

// Names that no index can hold (line breaks), as the editor will hand them to the reader.
TEST(HostileNames, LineBreaksInANameAreOnlyPartOfItsFileName) {
  ConfigFolder config;
  config.write(QStringLiteral("a\nb.txt"), "Q\tA\n");
  config.write(QStringLiteral("a.txt"), "wrong\tfile\n");
  platform::Table rows(2);
  stored_tests::readTestFile(QStringLiteral("a\nb"), rows);
  EXPECT_EQ(rowsOf(rows), (Rows{{"Q", "A"}}));
  stored_tests::readTestFile(QStringLiteral("a\rb"), rows);
  EXPECT_EQ(rows.ListCount(), 0);
  // Written with such names, the file stays a child of the data folder.
  EXPECT_EQ(stored_tests::writeTestFile(QStringLiteral(":new\r"), rows), QString());
  EXPECT_TRUE(config.exists(QStringLiteral(":new\r.txt")));
}

// Preferences of every kind: the Control Panel opens where they say (no range check), and its
// close writes exactly the two lines of what it took, into the data folder and nowhere else.
TEST_F(HostileInput, PreferencesAreTakenAsTheySayAndSavedBackInTwoLines) {
  constexpr int kMax = std::numeric_limits<std::int32_t>::max();
  constexpr int kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    const char* name;
    std::function<void(const QString& path)> write;
    int top;
    int left;
    QString mode;
  };
  const auto bytes = [](QByteArray content) {
    return [content](const QString& path) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(content);
    };
  };
  const QString longMode(1 << 20, u'm');
  const Case cases[] = {
      {"numbers out of range", bytes("#Window1Position 99999999999,-1e999\n"), kMax, kMin, ""},
      {"no numbers", bytes("#Window1Position nan,inf\n#MyMode Hear\n"), 0, 0, "Hear"},
      {"too small for a double", bytes("#Window1Position 1e-400,-5.9\n"), 0, -5, ""},
      {"blanks around the numbers", bytes("#Window1Position  12 , 34\n"), 12, 34, ""},
      {"a mode of 1 MB", bytes("#MyMode " + longMode.toUtf8() + "\n"), 0, 0, longMode},
      {"NUL in the mode", bytes(QByteArray("#MyMode Hear\0x\n", 15)), 0, 0, withNul("Hear", "x")},
      {"Latin-1 mode", bytes("#MyMode H\xe9\x61r\n"), 0, 0, text("H") + kBad + text("ar")},
      {"binary", bytes(randomBytes(1 << 20, 13)), 0, 0, ""},
      {"100 MB of comments, then a mode",
       [](const QString& path) {
         writeHuge(path, [](int i) { return i == 0 ? QByteArray("#MyMode See\n") : "'" + QByteArray(1000, 'c') + "\n"; });
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::Append));
         file.write("#MyMode Hear\n#Window1Position 7,8\n");
       },
       7, 8, "Hear"},
  };
  plantOutside();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(config.dataFolder()).removeRecursively();
    config.write(QStringLiteral("testindex.txt"), "U.S. Capitals\n");
    c.write(dataFile(QStringLiteral("quizmere.txt")));
    auto before = snapshotOf(config.path());
    // As read, before the Control Panel is moved there: the window system keeps a window within
    // its own limits, and the Moved handler then holds where the window is.
    {
      prefModule read;
      read.loadPrefs();
      EXPECT_EQ(read.Window1Top, c.top);
      EXPECT_EQ(read.Window1Left, c.left);
      EXPECT_EQ(read.MyMode, c.mode);
    }
    startApp();
    if (c.top != kMax && c.top != kMin && c.left != kMax && c.left != kMin) {
      EXPECT_EQ(prefModule::get().Window1Top, c.top);
      EXPECT_EQ(prefModule::get().Window1Left, c.left);
    }
    EXPECT_EQ(prefModule::get().MyMode, c.mode);
    EXPECT_EQ(cp().MyHear->Value(), c.mode == QStringLiteral("Hear"));
    // What the Control Panel holds when it closes is what it writes, whatever the window system
    // made of an extreme position.
    const int top = prefModule::get().Window1Top;
    const int left = prefModule::get().Window1Left;
    cp().close();
    processEvents();
    const QByteArray saved = config.read(QStringLiteral("quizmere.txt"));
    EXPECT_EQ(saved, ("#Window1Position " + QString::number(prefModule::get().Window1Top) + "," +
                      QString::number(prefModule::get().Window1Left) + "\n#MyMode " + c.mode + "\n")
                         .toUtf8());
    if (top != kMax && top != kMin && left != kMax && left != kMin) {
      EXPECT_EQ(prefModule::get().Window1Top, top);
      EXPECT_EQ(prefModule::get().Window1Left, left);
    }
    auto after = snapshotOf(config.path());
    before.remove(QStringLiteral("Quizmere/quizmere.txt"));
    after.remove(QStringLiteral("Quizmere/quizmere.txt"));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(fake.messages.shown.isEmpty());
    closeAllWindows();
    app.reset();
  }
}

// A FIFO, a socket or a device (or a link to one) as the preferences, the test index or a test
// file is read at once as a file that cannot be opened: the defaults, "There is no Test Index
// file!", a test with no Q/A sets. It is never waited on or read without end, and closing the
// Control Panel leaves it as it was and quits.
TEST_F(HostileInput, FilesThatAreNoRegularFilesAreReadAsFilesThatCannotBeOpened) {
  enum class Role { Preferences, Index, TestFile };
  struct Case {
    const char* name;
    Role role;
    QString file;
    QByteArray fed;  // what a reader that waited at a FIFO would read
  };
  const Case roles[] = {
      {"the preferences", Role::Preferences, QStringLiteral("quizmere.txt"), "#MyMode Hear\n#Window1Position 1,2\n"},
      {"the test index", Role::Index, QStringLiteral("testindex.txt"), "U.S. Capitals\nT\n"},
      {"a test file", Role::TestFile, QStringLiteral("T.txt"), "Waited\tfor\n"},
  };
  QTemporaryDir spare;
  odd_files::FifoFeeder feeder;
  for (const odd_files::Kind& kind : odd_files::kinds()) {
    for (const Case& c : roles) {
      SCOPED_TRACE(::testing::Message() << kind.name << " as " << c.name);
      QDir(config.dataFolder()).removeRecursively();
      config.write(QStringLiteral("testindex.txt"), "U.S. Capitals\nT\n");
      config.write(QStringLiteral("T.txt"), "Q\tA\n");
      config.write(QStringLiteral("quizmere.txt"), "#Window1Position 10,20\n#MyMode Hear\n");
      const QString path = dataFile(c.file);
      ASSERT_TRUE(QFile::remove(path));
      ASSERT_TRUE(kind.make(path, spare.path())) << std::strerror(errno);
      const QString odd = odd_files::describe(path);
      feeder.clear();
      feeder.feed(path, c.fed);
      fake.messages.shown.clear();

      startApp();
      switch (c.role) {
        case Role::Preferences:
          EXPECT_EQ(std::tuple(prefModule::get().Window1Top, prefModule::get().Window1Left, prefModule::get().MyMode),
                    std::tuple(150, 150, QStringLiteral("See")));
          EXPECT_TRUE(fake.messages.shown.isEmpty());
          break;
        case Role::Index:
          EXPECT_EQ(fake.messages.shown, QStringList{"There is no Test Index file!"});
          EXPECT_EQ(cp().Tests->ListCount(), 0);
          break;
        case Role::TestFile:
          ASSERT_EQ(cp().Tests->ListCount(), 2);
          cp().Tests->SetListIndex(1);
          EXPECT_EQ(cp().Tests2.ListCount(), 0);
          EXPECT_EQ(cp().TestSelected->Text(), QStringLiteral("T"));
          EXPECT_TRUE(fake.messages.shown.isEmpty());
          break;
      }
      cp().close();
      EXPECT_TRUE(app->isQuitting());
      EXPECT_EQ(odd_files::describe(path), odd) << "what stood there was replaced or changed";
      closeAllWindows();
      app.reset();
    }
  }
}

}  // namespace
