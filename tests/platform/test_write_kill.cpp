// Writers killed with SIGKILL at random moments: a data file written whole holds its old or its new
// content after every kill, never a cut or an empty one.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <functional>
#include <iostream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/text_files.h"

namespace {

using Writer = std::function<void(const QString& path, const QString& content)>;

struct Outcome {
  int kills = 0;
  int torn = 0;       // neither the old nor a new content
  int leftovers = 0;  // other files in the folder afterwards
  int unchanged = 0;   // kills that found the file as it was before them
};

QByteArray readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  QByteArray bytes = file.readAll();
  return bytes.isNull() ? QByteArray("") : bytes;
}

// A text of about `size` bytes whose every line says which version it is, so that a file cut
// anywhere or mixed from two versions matches none of them.
QString versionText(int version, qsizetype size) {
  const QString line = QStringLiteral("version %1 of a long test file, question\tanswer %1\n").arg(version);
  QString text;
  text.reserve(size + line.size());
  while (text.size() < size) text += line;
  return text;
}

// A child writes the contents in turn, without end, through the writer; the parent kills it
// after a random delay of up to maxDelayUs and looks at the file, `kills` times over.
Outcome killWhileWriting(const Writer& write, const QString& path, const QByteArray& first,
                         const std::vector<QString>& contents, int kills, int maxDelayUs, std::mt19937& random,
                         bool stopAtFirstTear = false) {
  std::vector<QByteArray> expected;
  for (const QString& content : contents) expected.push_back(content.toUtf8());
  Outcome outcome;
  std::uniform_int_distribution<int> delay(0, maxDelayUs);
  QByteArray before = first;
  for (int k = 0; k < kills; ++k) {
    const unsigned start = random();
    const pid_t child = fork();
    if (child == 0) {
      for (size_t i = start;; ++i) write(path, contents[i % contents.size()]);
    }
    EXPECT_GT(child, 0);
    usleep(static_cast<useconds_t>(delay(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ++outcome.kills;

    const QByteArray now = readFile(path);
    int which = now == first ? -1 : -2;
    for (size_t i = 0; i < expected.size() && which == -2; ++i)
      if (now == expected[i]) which = static_cast<int>(i);
    if (which == -2) ++outcome.torn;
    if (now == before) ++outcome.unchanged;
    before = now;
    const QStringList others = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    outcome.leftovers = static_cast<int>(others.size()) - (QFile::exists(path) ? 1 : 0);
    if (stopAtFirstTear && outcome.torn > 0) break;
  }
  return outcome;
}

// How long a child takes, from fork to exit, to write the largest content once: the kills are
// spread over a span of that order, since an instrumented build on a busy machine writes many
// times slower than a plain one.
int oneWriteUs(const Writer& write, const std::vector<QString>& contents) {
  QTemporaryDir scratch;
  const QString path = QDir(scratch.path()).filePath(QStringLiteral("timing.txt"));
  const QString& largest = *std::max_element(contents.begin(), contents.end(),
                                             [](const QString& a, const QString& b) { return a.size() < b.size(); });
  qint64 slowest = 0;
  for (int round = 0; round < 2; ++round) {
    QElapsedTimer timer;
    timer.start();
    const pid_t child = fork();
    if (child == 0) {
      write(path, largest);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    slowest = std::max(slowest, timer.nsecsElapsed() / 1000);
  }
  return static_cast<int>(std::min<qint64>(slowest, 10'000'000));
}

class WriteKill : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path = QDir(dir.path()).filePath(QStringLiteral("Long test.txt"));
  std::mt19937 random{20240611};
  // Large enough that a write takes a while, so that many kills land inside one.
  std::vector<QString> contents{versionText(1, 4 << 20), versionText(2, 3 << 20), versionText(3, 5 << 20)};
};

TEST_F(WriteKill, WholeFileWriteLeavesOldOrNewContent) {
  const QByteArray first = versionText(0, 2 << 20).toUtf8();
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(first);
  }
  const Writer whole = [](const QString& p, const QString& c) { platform::writeTextFile(p, c); };
  const int span = std::max(40000, 3 * oneWriteUs(whole, contents));
  const Outcome outcome = killWhileWriting(whole, path, first, contents, 60, span, random);
  EXPECT_EQ(outcome.torn, 0) << "of " << outcome.kills << " kills";
  // Some kills fell before the child's first replacement, others after one: the moments are spread.
  EXPECT_GT(outcome.unchanged, 0);
  EXPECT_LT(outcome.unchanged, outcome.kills);
  std::cout << "[ kill points ] writeTextFile: " << outcome.kills << " kills, " << outcome.torn << " torn, "
            << outcome.unchanged << " before a replacement, " << outcome.leftovers << " left-over files, kills spread over "
            << span << " us\n";
}

// The harness itself: a writer that truncates and writes in place is caught leaving cut files.
TEST_F(WriteKill, HarnessCatchesAWriterThatCutsFiles) {
  const QByteArray first = versionText(0, 2 << 20).toUtf8();
  const Writer inPlace = [](const QString& p, const QString& c) {
    QFile file(p);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    const QByteArray bytes = c.toUtf8();
    for (qsizetype at = 0; at < bytes.size(); at += 4096) file.write(bytes.constData() + at, std::min<qsizetype>(4096, bytes.size() - at));
  };
  const int span = std::max(20000, 3 * oneWriteUs(inPlace, contents));
  const Outcome outcome = killWhileWriting(inPlace, path, first, contents, 200, span, random, true);
  EXPECT_GT(outcome.torn, 0) << "no cut file in " << outcome.kills << " kills";
}

}  // namespace
