// Hostile update documents and servers through the real Update window and its socket, against a
// scripted server on 127.0.0.1: each ends in the message, the offer or the silence that its body
// calls for, or in the beep and the error code; a server that never answers keeps the window
// waiting until Cancel; and the check writes nothing anywhere.
#include <gtest/gtest.h>

#include <QApplication>
#include <optional>
#include <random>

#include "platform/http_socket.h"
#include "support/app_fixture.h"
#include "support/disk_snapshot.h"
#include "support/scripted_http_server.h"
#include "update/self_test_window.h"
#include "update/update_settings.h"
#include "update/update_window.h"

namespace {

using Answer = ScriptedHttpServer::Answer;

constexpr qsizetype k50MB = 50 * 1000 * 1000;
constexpr qsizetype kBound = platform::HTTPSocket::kLargestBody;
const QString kCurrent = QStringLiteral("msgbox: You are using the current version. No update is available.");

QString communicationError(int code) {
  return QStringLiteral("msgbox: There was a communication error with the website. Please try again later. (Code: %1)")
      .arg(code);
}

QByteArray randomBytes(qsizetype size, unsigned seed) {
  std::mt19937 random(seed);
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Lines of filler text, about `size` bytes of it.
QByteArray filler(qsizetype size) {
  const QByteArray line = "<p>Nothing of interest here, & nothing to read: just bytes.</p>\n";
  QByteArray bytes;
  bytes.reserve(size + line.size());
  while (bytes.size() < size) bytes += line;
  return bytes;
}

class HostileUpdate : public AppTest {
 protected:
  HostileUpdate() {
    version = {1, 2, 0, QStringLiteral("1.2.0"), QStringLiteral("1.2.0")};
    config.write(QStringLiteral("testindex.txt"), "U.S. Capitals\nMine\n");
    config.write(QStringLiteral("Mine.txt"), "Q\tA\n");
    startApp();
    saved_ = UpdateSettings::current();
    UpdateSettings::current().host = server.hostAndPort();
    before_ = snapshotOf(config.path());
  }
  ~HostileUpdate() override {
    EXPECT_EQ(snapshotOf(config.path()), before_) << "the check wrote something";
    UpdateSettings::current() = saved_;
  }

  // The Self Test window's button without its modal loop: the Update window opens and asks.
  updateWindow& startCheck() {
    fake.log.clear();
    fake.messages.dialogs.clear();
    selfTest::instance();
    return updateWindow::instance();
  }
  // Lets the check run until the window has closed (the fake offer answers Cancel, which closes it).
  void finishCheck(int ms = 20000) {
    ASSERT_TRUE(waitUntil([] { return updateWindow::existing() == nullptr; }, ms)) << "the check did not end";
    EXPECT_EQ(selfTest::existing(), nullptr);
  }
  // What the offer said: its version, from the message, and its explanation.
  std::optional<std::pair<QString, QString>> offer() const {
    if (fake.messages.dialogs.size() != 1) return std::nullopt;
    const platform::MessageDialogSpec& d = fake.messages.dialogs[0];
    const QString start = QStringLiteral("Version ");
    const qsizetype end = d.message.indexOf(QStringLiteral(" is now available. (You are using version 1.2.0.) "));
    if (!d.message.startsWith(start) || end < 0) return std::nullopt;
    return std::pair{d.message.mid(start.size(), end - start.size()), d.explanation};
  }

  ScriptedHttpServer server;

 private:
  UpdateSettings saved_;
  QMap<QString, QByteArray> before_;
};

// Documents as large as a reply may be, without tags, or with tags nested or never closed: each
// is read by the value rule (the text from the end of the first start tag, or from the start tag's
// length when there is none, up to the next end tag; or nothing).
TEST_F(HostileUpdate, DocumentsOfEveryShapeAreReadByTheValueRule) {
  struct Case {
    const char* name;
    QByteArray body;
    bool current;                  // else the offer with:
    QString version = {};
    QString description = {};
    bool free = false;
  };
  // Filled up to the largest body that is read.
  const auto upToTheBound = [](const QByteArray& before, const QByteArray& after) {
    return before + filler(kBound).left(kBound - before.size() - after.size()) + after;
  };
  const QByteArray description = upToTheBound("<CurrentVersion>2.0</CurrentVersion><Description>", "</Description>");
  const Case cases[] = {
      {"64 KB without a tag", filler(kBound).left(kBound), false},
      {"64 KB, the current version last", upToTheBound({}, "<CurrentVersion>1.2.0</CurrentVersion>"), true},
      {"a description that fills 64 KB", description, false, "2.0",
       QString::fromUtf8(description.mid(49, description.size() - 49 - 14))},
      {"binary, not UTF-8", randomBytes(1 << 16, 3), false},
      {"only blanks", " \r\n\t", false},
      {"tags in other letter case", "<currentversion>1.2.0</currentversion><FREE>Yes</FREE>", false},
      {"a version inside a version", "<CurrentVersion><CurrentVersion>1.2.0</CurrentVersion></CurrentVersion>", false,
       "<CurrentVersion>1.2.0"},
      {"a description inside Free", "<CurrentVersion>1.3</CurrentVersion><Free><Description>Yes</Description></Free>",
       false, "1.3", "Yes", false},
      // Its third field reads "0<Free>Yes</Free>", a 0.
      {"Free inside the version", "<CurrentVersion>1.2.0<Free>Yes</Free></CurrentVersion>", true},
      {"the version never closed", "<CurrentVersion>1.2.0", false},
      // No Description start tag: its value runs from the 13th character to its end tag.
      {"the version closed by another end tag", "<CurrentVersion>1.2.0</Description>", false, "", "ion>1.2.0"},
      {"the end tag first", "</CurrentVersion>1.2.0<CurrentVersion>", false},
      {"the start tag at the very end", "<Description>d</Description><CurrentVersion>", false, "", "d"},
      {"the description never closed", "<CurrentVersion>1.2.0</CurrentVersion><Description>and on and on", true},
      // No start tag: the version is read from the start tag's length on, " 1.2.0", the current one.
      {"a half tag", "<CurrentVersion 1.2.0</CurrentVersion><Description", true},
      {"no start tag, a newer version before the end tag", "<Update>version 1.3.0</CurrentVersion>", false, " 1.3.0"},
      {"a NUL in the version", QByteArray("<CurrentVersion>1.3\0.0</CurrentVersion>", 39), false,
       QStringLiteral("1.3") + QChar(u'\0') + QStringLiteral(".0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LE(c.body.size(), kBound);
    server.answer(Answer::Reply, ScriptedHttpServer::page(200, c.body));
    startCheck();
    finishCheck();
    EXPECT_EQ(fake.beeper.beeps, 0);
    if (c.current) {
      EXPECT_EQ(fake.log, QStringList{kCurrent});
      continue;
    }
    const auto said = offer();
    ASSERT_TRUE(said.has_value()) << fake.log.join(u'\n').left(300).toStdString();
    EXPECT_EQ(said->first, c.version);
    EXPECT_TRUE(said->second == c.description) << "the explanation differs, " << said->second.size() << " characters";
    EXPECT_EQ(fake.messages.dialogs[0].message.contains(QStringLiteral("This is a free upgrade.")), c.free);
    EXPECT_EQ(fake.log.size(), 1);
  }
}

// A server that takes the request and never answers: no time limit, the window waits with its
// bar until Cancel, which drops the connection; a reply after that shows nothing.
TEST_F(HostileUpdate, AServerThatNeverAnswersIsWaitedForUntilCancel) {
  server.answer(Answer::Hold);
  updateWindow& w = startCheck();
  ASSERT_TRUE(server.waitForRequests(1));
  processEvents(2000);
  ASSERT_EQ(updateWindow::existing(), &w);
  EXPECT_TRUE(w.hp->isBusy());
  EXPECT_EQ(w.StaticText1->Text(), QStringLiteral("Checking for update..."));
  EXPECT_TRUE(w.ProgressBar1->Visible());
  EXPECT_TRUE(fake.log.isEmpty()) << fake.log.join(u'\n').toStdString();
  EXPECT_EQ(server.disconnections, 0);

  w.PushButton1->Push();
  EXPECT_EQ(updateWindow::existing(), nullptr);
  EXPECT_TRUE(waitUntil([this] { return server.disconnections == 1; })) << "the connection was not dropped";
  EXPECT_EQ(server.replyToHeld(ScriptedHttpServer::page(200, "<CurrentVersion>1.2.0</CurrentVersion>")), 0);
  processEvents(100);
  EXPECT_TRUE(fake.log.isEmpty()) << fake.log.join(u'\n').toStdString();
  EXPECT_EQ(server.requests.size(), 1);
}

// A reply that comes a byte at a time is judged once, when it is whole; until then the window waits.
TEST_F(HostileUpdate, ASlowReplyIsJudgedOnceWhole) {
  struct Case {
    const char* name;
    QByteArray body;
    bool current;
  };
  const Case cases[] = {
      {"the current version", "<Update><CurrentVersion>1.2.0</CurrentVersion></Update>", true},
      {"an offer", "<CurrentVersion>1.3</CurrentVersion><Description>one byte at a time</Description>", false},
  };
  server.trickleMs = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray reply = ScriptedHttpServer::page(200, c.body);
    server.answer(Answer::Trickle, reply);
    updateWindow& w = startCheck();
    // Most of the reply is still to come after a third of its time.
    processEvents(static_cast<int>(reply.size()) * server.trickleMs / 3);
    ASSERT_EQ(updateWindow::existing(), &w);
    EXPECT_TRUE(fake.log.isEmpty());
    finishCheck();
    if (c.current) {
      EXPECT_EQ(fake.log, QStringList{kCurrent});
    } else {
      const auto said = offer();
      ASSERT_TRUE(said.has_value()) << fake.log.join(u'\n').toStdString();
      EXPECT_EQ(*said, std::pair(QStringLiteral("1.3"), QStringLiteral("one byte at a time")));
    }
    EXPECT_EQ(fake.beeper.beeps, 0);
  }
}

// A reply compressed with gzip, with the length of what is sent; `keep` bytes of it when given.
QByteArray gzipPage(const QByteArray& body, qsizetype keep = -1) {
  QByteArray packed = ScriptedHttpServer::gzip(body);
  if (keep >= 0) packed.truncate(keep);
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Encoding: gzip\r\nContent-Length: " +
         QByteArray::number(packed.size()) + "\r\nConnection: close\r\n\r\n" + packed;
}

// Connections that break or carry no HTTP, bodies larger than any update document, and compressed
// bodies that do not unpack whole: the beep, then the message with the failure's code, never a page.
TEST_F(HostileUpdate, BrokenConnectionsBeepAndGiveTheirCode) {
  struct Case {
    const char* name;
    Answer answer;
    QByteArray bytes;
    int code;
  };
  const QByteArray whole = ScriptedHttpServer::page(200, "<CurrentVersion>1.2.0</CurrentVersion>" + filler(4000));
  // A free upgrade, which a reply cut before its Free element would offer as a paid one.
  const QByteArray freeUpgrade = "<CurrentVersion>1.3</CurrentVersion><Description>" + randomBytes(6000, 4).toBase64() +
                                 "</Description><Free>Yes</Free>";
  const qsizetype packedSize = ScriptedHttpServer::gzip(freeUpgrade).size();
  const Case cases[] = {
      {"50 MB without a tag", Answer::Reply, ScriptedHttpServer::page(200, filler(k50MB)), 108},
      {"a description one byte over 64 KB", Answer::Reply,
       ScriptedHttpServer::page(200, "<CurrentVersion>2.0</CurrentVersion><Description>" +
                                         filler(kBound).left(kBound - 63 + 1) + "</Description>"),
       108},
      {"a body without end", Answer::Endless, "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\n", 108},
      {"gzip cut short", Answer::Reply, gzipPage(freeUpgrade, packedSize * 3 / 4), 102},
      {"gzip cut short by a close", Answer::CloseMidway, gzipPage(freeUpgrade), 102},
      {"gzip that unpacks to 50 MB", Answer::Reply, gzipPage(QByteArray(k50MB, ' ')), 108},
      {"gzip that is none", Answer::Reply,
       "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 20\r\n\r\n<CurrentVersion>1.3<", 107},
      {"reset before a byte of reply", Answer::Reset, {}, 102},
      {"reset in the middle of the body", Answer::ResetMidway, whole, 102},
      {"closed in the middle of the body", Answer::CloseMidway, whole, 102},
      {"closed in the middle of the headers", Answer::Reply, whole.left(30), 102},
      {"closed without a byte of reply", Answer::CloseWithoutReply, {}, 102},
      {"not HTTP at all", Answer::Reply, "SSH-2.0-OpenSSH_9.2\r\n\r\n", 102},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.answer(c.answer, c.bytes);
    const int beeps = fake.beeper.beeps;
    startCheck();
    finishCheck();
    EXPECT_EQ(fake.log, (QStringList{QStringLiteral("beep"), communicationError(c.code)}));
    EXPECT_EQ(fake.beeper.beeps, beeps + 1);
    EXPECT_TRUE(fake.messages.dialogs.empty());
  }
}

}  // namespace
