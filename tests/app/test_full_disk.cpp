// Every data file written on a real, small file system that fills up: a write puts the whole new
// content in place and says so, or says it failed and leaves the old file byte for byte (or no
// file where there was none), and no temporary file. The configuration folder is a tmpfs of its
// own, filled up to a chosen number of free pages; mounting it takes root, so elsewhere every
// test here reports itself skipped.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/mount.h>
#include <unistd.h>

#include "drill/module1.h"
#include "data/preferences.h"
#include "data/stored_tests.h"
#include "drill/control_panel.h"
#include "editor/maintenance_window.h"
#include "platform/controls.h"
#include "support/app_fixture.h"

void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

constexpr qsizetype kPage = 4096;
// Qt's write buffer holds 16 KB: sizes below it were lost in its flush, above it in a write.
const qsizetype kSizes[] = {100, 10000, 40000};
constexpr int kPlenty = -1;

qsizetype pagesFor(qsizetype bytes) { return (bytes + kPage - 1) / kPage; }

// A text of exactly `size` bytes in Q/A lines that say which version they are.
QString versionText(const char* version, qsizetype size) {
  const QString line = QStringLiteral("%1 question\t%1 answer\n").arg(QString::fromUtf8(version));
  QString text;
  while (size - text.size() >= 2 * line.size()) text += line;
  const qsizetype rest = size - text.size();
  return text + QStringLiteral("last\t") + QString(rest - 6, u'x') + u'\n';
}

// A file's bytes, said shortly: its size and a hash of them.
QString summary(const QByteArray& bytes) {
  return QStringLiteral("%1 bytes, %2").arg(bytes.size()).arg(QString::fromLatin1(
      QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12)));
}

class FullDisk : public AppTest {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs";
    const QByteArray where = QFile::encodeName(config.path());
    if (::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0700") != 0)
      GTEST_SKIP() << "could not mount a small tmpfs: " << std::strerror(errno);
    mounted_ = true;
  }
  ~FullDisk() override {
    // The App goes first: closing its windows writes the preferences.
    closeAllWindows();
    app.reset();
    if (mounted_) ::umount2(QFile::encodeName(config.path()).constData(), MNT_DETACH);
  }

  // Fills the file system so that `pages` pages stay free (kPlenty: all of what is left).
  void leaveFree(int pages) const {
    const QByteArray filler = QFile::encodeName(fillerPath());
    ::unlink(filler.constData());
    if (pages == kPlenty) return;
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    static const char zeros[kPage] = {};
    off_t size = 0;
    while (::write(fd, zeros, sizeof zeros) == static_cast<ssize_t>(sizeof zeros)) size += kPage;
    ASSERT_EQ(errno, ENOSPC);
    ASSERT_EQ(::ftruncate(fd, std::max<off_t>(0, size - pages * kPage)), 0);
    ::close(fd);
  }
  QString fillerPath() const { return config.path() + QStringLiteral("/filler"); }

  // The data folder's files with their bytes, to tell what a write changed (or left behind).
  std::map<QString, QString> disk() const {
    std::map<QString, QString> files;
    for (const QString& name :
         QDir(config.dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      files[name] = summary(config.read(name));
    return files;
  }
  // Everything in the configuration folder but the filler.
  QStringList configEntries() const {
    QStringList entries =
        QDir(config.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    entries.removeAll(QStringLiteral("filler"));
    return entries;
  }

  QStringList& shown() { return fake.messages.shown; }

 private:
  bool mounted_ = false;
};

// The writers of the test file, the test index and the preferences, each writing a content of
// each size with no page, one, three or plenty free: it succeeds exactly when its pages are free.
TEST_F(FullDisk, AWriteIsWholeOrLeavesTheOldFileByteForByte) {
  struct Writer {
    const char* name;
    QString file;
    std::function<std::optional<QString>(const QString& content)> write;  // its error, when it gives one
    std::function<QString(qsizetype size)> content;                       // what it writes
  };
  const auto lines = [](const QString& text) {
    QStringList list = text.split(u'\n');
    list.removeLast();
    return list;
  };
  const auto writeTest = [&](const QString& name, const QString& content) -> std::optional<QString> {
    platform::Table rows(2);
    for (const QString& line : lines(content)) {
      const auto [q, a] = stored_tests::splitQA(line);
      rows.AddRow(q);
      rows.SetCell(rows.LastIndex(), 1, a);
    }
    return stored_tests::writeTestFile(name, rows);
  };
  prefModule prefs;
  const Writer writers[] = {
      {"test file", QStringLiteral("Mine.txt"),
       [&](const QString& content) { return writeTest(QStringLiteral("Mine"), content); },
       [](qsizetype size) { return versionText("new", size); }},
      {"a new test's file", QStringLiteral("Fresh.txt"),
       [&](const QString& content) { return writeTest(QStringLiteral("Fresh"), content); },
       [](qsizetype size) { return versionText("new", size); }},
      {"test index", QStringLiteral("testindex.txt"),
       [&](const QString& content) -> std::optional<QString> { return stored_tests::writeTestIndex(lines(content)); },
       [](qsizetype size) {
         QString names = QStringLiteral("U.S. Capitals\n");
         for (int i = 0; names.size() < size; ++i) names += QStringLiteral("Test number %1\n").arg(i, 6, 10, QChar(u'0'));
         names.truncate(size - 1);
         return names + u'\n';
       }},
      {"preferences", QStringLiteral("quizmere.txt"),
       [&](const QString&) -> std::optional<QString> {
         prefs.savePrefs();
         return std::nullopt;
       },
       [&](qsizetype size) {
         const QString start = QStringLiteral("#Window1Position 7,8\n#MyMode ");
         prefs.Window1Top = 7;
         prefs.Window1Left = 8;
         prefs.MyMode = QString(size - start.size() - 1, u'm');
         return start + prefs.MyMode + u'\n';
       }},
  };
  const QByteArray old = "old\tcontent of fifty bytes, one page on the disk\n";
  for (const Writer& writer : writers) {
    for (const qsizetype size : kSizes) {
      for (const int free : {0, 1, 3, kPlenty}) {
        SCOPED_TRACE(::testing::Message() << writer.name << ", " << size << " bytes, " << free << " pages free");
        leaveFree(kPlenty);
        QDir(config.dataFolder()).removeRecursively();
        config.write(QStringLiteral("testindex.txt"), "U.S. Capitals\nMine\n");
        config.write(QStringLiteral("quizmere.txt"), old);
        config.write(QStringLiteral("Mine.txt"), old);
        const QString content = writer.content(size);
        ASSERT_EQ(content.toUtf8().size(), size);
        auto expected = disk();
        leaveFree(free);

        const std::optional<QString> error = writer.write(content);
        const bool fits = free == kPlenty || pagesFor(size) <= free;
        if (error) {
          EXPECT_EQ(error->isEmpty(), fits) << error->toStdString();
        }
        if (fits) expected[writer.file] = summary(content.toUtf8());
        // Nothing else: no temporary file, and the old file (or none) where the write failed.
        EXPECT_EQ(disk(), expected);
      }
    }
  }
}

// A first start that cannot write its index leaves no data folder, says there is no index as
// when it is missing, and quits; the next start, with room on the disk, makes the folder whole.
TEST_F(FullDisk, AFirstStartThatCannotWriteItsIndexIsTriedAgainNextTime) {
  leaveFree(0);
  startApp();
  EXPECT_EQ(shown(), QStringList{"There is no Test Index file!"});
  EXPECT_EQ(Window1::instance().Tests->ListCount(), 0);
  EXPECT_EQ(configEntries(), QStringList{}) << "no data folder, and nothing half made beside it";
  Window1::instance().close();
  EXPECT_TRUE(app->isQuitting());
  EXPECT_EQ(configEntries(), QStringList{});
  closeAllWindows();
  app.reset();

  leaveFree(kPlenty);
  shown().clear();
  startApp();
  EXPECT_TRUE(shown().isEmpty());
  EXPECT_EQ(config.read(QStringLiteral("testindex.txt")), QByteArray("U.S. Capitals"));
  ASSERT_EQ(Window1::instance().Tests->ListCount(), 1);
  EXPECT_EQ(Window1::instance().Tests->Cell(0, 0), QStringLiteral("U.S. Capitals"));
}

// Closing the Control Panel with no room for the preferences keeps the old file and quits.
TEST_F(FullDisk, ClosingWithNoRoomForThePreferencesKeepsTheOldFileAndQuits) {
  const QByteArray old = "#Window1Position 10,20\n#MyMode Hear\n";
  config.write(QStringLiteral("testindex.txt"), "U.S. Capitals\n");
  config.write(QStringLiteral("quizmere.txt"), old);
  startApp();
  Window1::instance().MySee->click();
  leaveFree(0);
  const auto before = disk();
  Window1::instance().close();
  EXPECT_TRUE(app->isQuitting());
  EXPECT_EQ(Window1::existing(), nullptr);
  EXPECT_EQ(disk(), before);
  EXPECT_TRUE(shown().isEmpty());
}

// Save Test on a disk that fills up: the test's file and the index are both as they were, the
// message says why, and the form keeps what was typed.
TEST_F(FullDisk, AFailedSaveLeavesTheTestsFileAndTheIndexAsTheyWere) {
  struct Row {
    const char* what;
    QString name;
    int free;
    QString why;  // the message's reason
  };
  // About 10 KB of names, 3 pages: the size of the index that a full disk once cut to 4,096 bytes.
  QByteArray index = "U.S. Capitals\nMine\n";
  for (int i = 0; index.size() < 10500; ++i) index += "A test with a long name, number " + QByteArray::number(i) + "\n";
  const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
  const Row rows[] = {
      {"replacing, no room for the new file", QStringLiteral("Mine"), 0, noSpace},
      {"replacing, room for the new file but not the index", QStringLiteral("Mine"), 3,
       QStringLiteral("the test index could not be written (%1)").arg(noSpace)},
      {"a new test, no room for its file", QStringLiteral("Fresh"), 0, noSpace},
      {"a new test, room for its file but not the index", QStringLiteral("Fresh"), 3,
       QStringLiteral("the test index could not be written (%1)").arg(noSpace)},
  };
  config.write(QStringLiteral("testindex.txt"), index);
  config.write(QStringLiteral("Mine.txt"), "Old\tset\n");
  config.write(QStringLiteral("quizmere.txt"), "#MyMode See\n");
  startApp();
  ASSERT_TRUE(app->handleMenuItem(QStringLiteral("MaintenanceShowMaintenance")));
  Maintenance& m = Maintenance::instance();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    leaveFree(kPlenty);
    m.ClearInfo->click();
    m.TestName->SetText(row.name);
    // Three pages of Q/A sets, as the index takes.
    for (int i = 0; i < 250; ++i) {
      m.TestLB->AddRow(QStringLiteral("Question %1 of the new sets").arg(i));
      m.TestLB->SetCell(m.TestLB->LastIndex(), 1, QStringLiteral("Answer %1").arg(i));
    }
    qsizetype bytes = 0;
    for (int i = 0; i < m.TestLB->ListCount(); ++i)
      bytes += (m.TestLB->Cell(i, 0) + u'\t' + m.TestLB->Cell(i, 1) + u'\n').toUtf8().size();
    ASSERT_EQ(pagesFor(bytes), 3);
    ASSERT_EQ(pagesFor(index.size() + row.name.size() + 1), 3);
    const QStringList listBefore = [&] {
      QStringList names;
      for (int i = 0; i < m.Tests->ListCount(); ++i) names << m.Tests->Cell(i, 0);
      return names;
    }();
    const auto before = disk();
    leaveFree(row.free);
    shown().clear();
    m.SaveTest->click();
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown()[0], QStringLiteral("The test \"%1\" could not be saved: %2.  The list of tests and the test index "
                                         "are as they were.")
                              .arg(row.name, row.why));
    EXPECT_EQ(disk(), before);
    EXPECT_EQ(m.Tests->ListCount(), listBefore.size());
    EXPECT_EQ(m.TestName->Text(), row.name);
    EXPECT_EQ(m.TestLB->ListCount(), 250);
  }
  // With room, the same save goes through.
  leaveFree(kPlenty);
  shown().clear();
  m.SaveTest->click();
  EXPECT_TRUE(shown().isEmpty()) << shown().join(u'\n').toStdString();
  EXPECT_EQ(config.read(QStringLiteral("Fresh.txt")).count('\n'), 250);
}

}  // namespace
