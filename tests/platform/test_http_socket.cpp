/*
 * Sends requests with platform::HTTPSocket, has them answered by replies made to order, and checks
 * what it reports. The replies come from ScriptedHttpServer over a real connection, or from a
 * replaced network manager where the fault would depend on timing. Most tests connect a Received
 * record with listen(), call Get(), run the event loop through waitUntil() until an event is in,
 * and compare the whole event list. A request must end in one event, a page or an error, and in
 * none once it is abandoned.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <random>
#include <zlib.h>

#include "platform/http_socket.h"
#include "support/scripted_http_server.h"

namespace {

struct Received {
  QStringList events;  // "page <status>" or "error <code>", in order
  QString url;
  int status = 0;
  platform::InternetHeaders headers;
  QString body;
};

// Both callbacks append to the same list, so a second event or a page after an error shows up in a
// comparison. They hold got by reference, so it must live as long as the socket can still report.
void listen(platform::HTTPSocket& socket, Received& got) {
  socket.onPageReceived([&got](const QString& url, int status, const platform::InternetHeaders& headers,
                               const QString& body) {
    got.events << QStringLiteral("page %1").arg(status);
    got.url = url;
    got.status = status;
    got.headers = headers;
    got.body = body;
  });
  socket.onError([&got](int code) { got.events << QStringLiteral("error %1").arg(code); });
}

QString documentAt(const QString& hostAndPort) {
  return QStringLiteral("http://") + hostAndPort + QStringLiteral("/Updates/quizmere.xml");
}

TEST(HTTPSocket, AnyHttpReplyIsAPageWithItsStatusHeadersAndBody) {
  struct Row {
    int status;
    QByteArray body;
  };
  // The last literal is split because a hex escape takes every hex digit that follows: "\x9fe"
  // would be read as one number too large for a char.
  const Row rows[] = {
      {200, "<CurrentVersion>1.2.0</CurrentVersion>"},
      {404, "<html>Not here</html>"},
      {500, "oops"},
      {301, "moved"},  // a redirect is not followed: it is the page
      {200, ""},
      {200, "Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93"},  // UTF-8
  };
  for (const Row& row : rows) {
    ScriptedHttpServer server;
    QByteArray reply = ScriptedHttpServer::page(row.status, row.body);
    // page() takes no extra headers, so the redirect's target is patched in. It points away from
    // this server, so following it would not end in the page checked below.
    if (row.status == 301)
      reply.replace("Connection: close", "Location: http://127.0.0.1:1/elsewhere\r\nConnection: close");
    server.answer(ScriptedHttpServer::Answer::Reply, reply);
    platform::HTTPSocket socket;
    Received got;
    listen(socket, got);
    const QString url = documentAt(server.hostAndPort());
    socket.Get(url);
    ASSERT_TRUE(waitUntil([&] { return !got.events.isEmpty(); })) << row.status;
    // One more round of the event loop lets an unwanted second event arrive before the list is
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(got.events, QStringList{QStringLiteral("page %1").arg(row.status)});
    EXPECT_EQ(got.url, url);
    EXPECT_EQ(got.body, QString::fromUtf8(row.body));
    EXPECT_EQ(got.headers.Value(QStringLiteral("content-type")), QStringLiteral("text/xml"));
    EXPECT_FALSE(socket.isBusy());
    EXPECT_EQ(server.connections, 1) << row.status;
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(server.requests[0].startsWith("GET /Updates/quizmere.xml HTTP/1.1\r\n"))
        << server.requests[0].constData();
    EXPECT_TRUE(server.requests[0].contains("\r\nHost: " + server.hostAndPort().toLatin1() + "\r\n"));
  }
}

TEST(HTTPSocket, TransportFailuresAreErrorsThatTellThemApart) {
  struct Row {
    const char* name;
    ScriptedHttpServer::Answer answer;
    QByteArray bytes;
    int code;
  };
  // "cut short" announces 100 bytes and delivers 9 before the connection ends. The announced
  // length is what gives it away: with none, the end of the connection would simply end the body.
  const Row rows[] = {
      {"reset", ScriptedHttpServer::Answer::Reset, {}, platform::HTTPSocket::kConnectionLost},
      {"closed without reply", ScriptedHttpServer::Answer::CloseWithoutReply, {},
       platform::HTTPSocket::kConnectionLost},
      {"cut short", ScriptedHttpServer::Answer::Reply, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this",
       platform::HTTPSocket::kConnectionLost},
      // Qt gives up on a reply it cannot read as it gives up on a dropped connection.
      {"not HTTP", ScriptedHttpServer::Answer::Reply, "SSH-2.0-OpenSSH\r\n\r\n", platform::HTTPSocket::kConnectionLost},
  };
  for (const Row& row : rows) {
    ScriptedHttpServer server;
    server.answer(row.answer, row.bytes);
    platform::HTTPSocket socket;
    Received got;
    listen(socket, got);
    socket.Get(documentAt(server.hostAndPort()));
    ASSERT_TRUE(waitUntil([&] { return !got.events.isEmpty(); })) << row.name;
    QCoreApplication::processEvents();
    // One event however often Qt itself re-sent the request on a dropped connection.
    EXPECT_EQ(got.events, QStringList{QStringLiteral("error %1").arg(row.code)}) << row.name;
  }

  platform::HTTPSocket socket;
  Received got;
  listen(socket, got);
  socket.Get(documentAt(QStringLiteral("127.0.0.1:%1").arg(ScriptedHttpServer::refusedPort())));
  ASSERT_TRUE(waitUntil([&] { return !got.events.isEmpty(); }));
  EXPECT_EQ(got.events, QStringList{QStringLiteral("error %1").arg(platform::HTTPSocket::kConnectionRefused)});
}

using RawHeaders = QList<std::pair<QByteArray, QByteArray>>;

// A reply that Qt's network layer finishes without an error, with the headers and the body given:
// what it does when a connection breaks during the body and it sees the break only after taking
// the last bytes that did arrive (a busy machine makes that common).
class ScriptedReply final : public QNetworkReply {
 public:
  ScriptedReply(const QNetworkRequest& request, int status, const RawHeaders& headers,
                QByteArray body)
      : body_(std::move(body)) {
    setRequest(request);
    setUrl(request.url());
    setOperation(QNetworkAccessManager::GetOperation);
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
    for (const auto& [name, value] : headers) setRawHeader(name, value);
    open(QIODevice::ReadOnly);
    // Finishing waits for the event loop: while the constructor runs, the caller has no reply yet
    // and could not have connected to finished(). With this as the context, the timer does nothing
    // once the reply is deleted.
    QTimer::singleShot(0, this, [this] {
      setFinished(true);
      emit finished();
    });
  }
  void abort() override {}
  // QIODevice may read ahead into its own buffer, which moves at_ on. The base class adds those
  // bytes; without them they would be reported as gone before anyone had read them.
  qint64 bytesAvailable() const override { return body_.size() - at_ + QNetworkReply::bytesAvailable(); }

 protected:
  qint64 readData(char* data, qint64 max) override {
    // at_ does not pass the end, so after the last byte n is 0 and nothing is copied. With a body
    // of 38 bytes, a read of up to 100 returns 38 and the next one 0.
    const qint64 n = std::min<qint64>(max, body_.size() - at_);
    std::copy_n(body_.constData() + at_, n, data);
    at_ += n;
    return n;
  }

 private:
  QByteArray body_;
  qint64 at_ = 0;
};

// Qt's own manager, counting the requests the program asks of it.
class CountingManager final : public QNetworkAccessManager {
 public:
  int asked = 0;

 protected:
  // Counts where the program hands a request over. A request that Qt itself sends again on a new
  // connection starts below this call and does not add to asked.
  QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override {
    ++asked;
    return QNetworkAccessManager::createRequest(operation, request, data);
  }
};

class ScriptedManager final : public QNetworkAccessManager {
 public:
  int status = 200;
  RawHeaders headers;
  QByteArray body;

 protected:
  // Ignores the operation and the data and answers each request from the three fields, which must
  // therefore be set before Get(). No connection is made.
  QNetworkReply* createRequest(Operation, const QNetworkRequest& request, QIODevice*) override {
    return new ScriptedReply(request, status, headers, body);
  }
};

TEST(HTTPSocket, ABodyShorterThanItsAnnouncedLengthIsALostConnection) {
  struct Row {
    const char* name;
    int status;
    RawHeaders headers;
    QByteArray body;
    QString event;
    // Null by default, which differs from an empty array, so isNull() below can fall back on the
    // body sent.
    QByteArray page = {};  // the page's body when it is not the body sent
  };
  const QString lost = QStringLiteral("error %1").arg(platform::HTTPSocket::kConnectionLost);
  // This is 38 bytes long: 16 for the opening tag, 5 for the version and 17 for the closing tag.
  // The lengths 38 and 39 in the table are measured against it.
  const QByteArray doc = "<CurrentVersion>1.2.0</CurrentVersion>";
  const QByteArray packed = ScriptedHttpServer::gzip(doc);
  // The announced length of a compressed body counts its packed bytes, not the 38 they unpack to.
  const QByteArray packedLength = QByteArray::number(packed.size());
  // A body of 38 + 1962 = 2000 bytes against 4000, or of 38 against " 39 " with its spaces, is a
  // lost connection. An absent or unreadable length leaves nothing to compare with. By the rules
  // of HTTP a 304 reply has no body, so the 38 it announces is not held against it.
  const Row rows[] = {
      {"half of the body", 200, {{"Content-Length", "4000"}}, doc + QByteArray(1962, 'x'), lost},
      {"one byte short, on an error status", 404, {{"Content-Length", " 39 "}}, doc, lost},
      {"whole", 200, {{"Content-Length", "38"}}, doc, QStringLiteral("page 200")},
      {"no length announced", 200, {}, doc, QStringLiteral("page 200")},
      {"a length that is no number", 200, {{"Content-Length", "many"}}, doc, QStringLiteral("page 200")},
      // A compressed body comes as it was sent, and its length is the one announced.
      {"compressed, whole", 200, {{"Content-Length", packedLength}, {"Content-Encoding", "gzip"}}, packed,
       QStringLiteral("page 200"), doc},
      {"compressed, short of its length", 200, {{"Content-Length", "4000"}, {"Content-Encoding", "gzip"}}, packed, lost},
      {"no body for its status", 304, {{"Content-Length", "38"}}, {}, QStringLiteral("page 304")},
  };
  for (const Row& row : rows) {
    auto* manager = new ScriptedManager;
    manager->status = row.status;
    manager->headers = row.headers;
    manager->body = row.body;
    platform::HTTPSocket socket(manager);
    Received got;
    listen(socket, got);
    socket.Get(QStringLiteral("http://127.0.0.1:1/Updates/quizmere.xml"));
    ASSERT_TRUE(waitUntil([&] { return !got.events.isEmpty(); })) << row.name;
    EXPECT_EQ(got.events, QStringList{row.event}) << row.name;
    if (row.event.startsWith(u"page")) {
      EXPECT_EQ(got.body, QString::fromLatin1(row.page.isNull() ? row.body : row.page)) << row.name;
    }
  }
}

// A reply with these headers (Content-Length when given) and this body, the connection closed after it.
QByteArray replyOf(int status, const QByteArray& headers, const QByteArray& body, qsizetype length = -1) {
  // headers is spliced in as it stands, so each header in it must bring its own line end.
  QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + " Scripted\r\nContent-Type: text/xml\r\n" + headers;
  // The length is announced as given, whatever the body holds, which lets a row claim more than it
  // sends. With -1 the header is left out, and the close marks the end of the body.
  if (length >= 0) reply += "Content-Length: " + QByteArray::number(length) + "\r\n";
  return reply + "Connection: close\r\n\r\n" + body;
}

QByteArray randomBytes(qsizetype size, unsigned seed) {
  std::mt19937 random(seed);
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// The body is read up to a bound that no update document comes near, and a compressed one only
// when it unpacks whole: anything else is an error with its code, never a page, and the request
// stays the one GET with Qt's headers.
TEST(HTTPSocket, ABodyIsReadUpToItsBoundAndACompressedOneOnlyWhenItUnpacksWhole) {
  using Answer = ScriptedHttpServer::Answer;
  constexpr qsizetype kBound = platform::HTTPSocket::kLargestBody;
  const QString tooLarge = QStringLiteral("error %1").arg(platform::HTTPSocket::kTooLarge);
  const QString lost = QStringLiteral("error %1").arg(platform::HTTPSocket::kConnectionLost);
  const QString broken = QStringLiteral("error %1").arg(platform::HTTPSocket::kProtocolError);
  const QString page = QStringLiteral("page 200");
  const QByteArray gzip = "Content-Encoding: gzip\r\n";
  const QByteArray doc = "<CurrentVersion>1.2.0</CurrentVersion><Free>Yes</Free>";
  // The padding is whatever is missing to kBound, so this is the longest body allowed, and one
  // further "x" makes the shortest that is refused.
  const QByteArray atBound = doc + QByteArray(kBound - doc.size(), ' ');
  // Random bytes do not compress: packed, they are as long as they were, and a cut falls in them.
  const QByteArray noise = doc + randomBytes(20000, 9).toBase64();
  const QByteArray packedNoise = ScriptedHttpServer::gzip(noise);
  const QByteArray packedDoc = ScriptedHttpServer::gzip(doc);
  // The first half is a valid beginning that unpacks without fault until it runs out, which is why
  // it counts as lost and not as broken.
  const QByteArray cutDoc = packedNoise.left(packedNoise.size() / 2);
  QByteArray flipped = packedNoise;
  // XOR with a value other than zero is certain to change the byte and keeps the length, so the
  // fault can be noticed only in unpacking.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x55);
  const QByteArray bomb = ScriptedHttpServer::gzip(QByteArray(50 << 20, '\0'));  // 50 MB in about 50 KB
  struct Row {
    const char* name;
    Answer answer;
    QByteArray reply;
    QString event;
    QByteArray body = {};  // the page's body
  };
  // Three errors are kept apart. Input that ends too early is a lost connection; input that is not
  // gzip, is damaged, goes on after its end or uses a coding not asked for is a protocol error;
  // and a body over the bound is too large, however small it was when packed. Deflate has two rows
  // because both forms go by that one name: positive window bits give the stream its zlib wrapper,
  // negative ones leave it bare.
  const Row rows[] = {
      {"a body at the bound", Answer::Reply, replyOf(200, {}, atBound, atBound.size()), page, atBound},
      {"a body one byte over", Answer::Reply, replyOf(200, {}, atBound + "x", atBound.size() + 1), tooLarge},
      {"one byte over, no length announced", Answer::Reply, replyOf(200, {}, atBound + "x"), tooLarge},
      {"an endless body", Answer::Endless, replyOf(200, {}, doc), tooLarge},
      {"an endless body on an error status", Answer::Endless, replyOf(404, {}, doc), tooLarge},
      {"gzip, whole", Answer::Reply, replyOf(200, gzip, packedNoise, packedNoise.size()), page, noise},
      {"gzip on an error status", Answer::Reply, replyOf(404, gzip, packedDoc, packedDoc.size()),
       QStringLiteral("page 404"), doc},
      {"x-gzip", Answer::Reply, replyOf(200, "Content-Encoding: x-gzip\r\n", packedDoc, packedDoc.size()), page, doc},
      {"two gzip members", Answer::Reply, replyOf(200, gzip, packedDoc + packedDoc, 2 * packedDoc.size()), page,
       doc + doc},
      {"gzip cut short, its length as cut", Answer::Reply, replyOf(200, gzip, cutDoc, cutDoc.size()), lost},
      {"gzip cut short, no length", Answer::Reply, replyOf(200, gzip, cutDoc), lost},
      {"gzip cut short by a close", Answer::CloseMidway, replyOf(200, gzip, packedNoise, packedNoise.size()), lost},
      {"gzip cut short by a reset", Answer::ResetMidway, replyOf(200, gzip, packedNoise, packedNoise.size()), lost},
      {"gzip that is none", Answer::Reply, replyOf(200, gzip, "plain text, not gzip", 20), broken},
      {"gzip with a byte changed", Answer::Reply, replyOf(200, gzip, flipped, flipped.size()), broken},
      {"gzip with bytes after its end", Answer::Reply, replyOf(200, gzip, packedDoc + "tail", packedDoc.size() + 4), broken},
      {"a gzip bomb", Answer::Reply, replyOf(200, gzip, bomb, bomb.size()), tooLarge},
      {"gzip that unpacks to the bound", Answer::Reply,
       replyOf(200, gzip, ScriptedHttpServer::gzip(atBound), ScriptedHttpServer::gzip(atBound).size()), page, atBound},
      {"gzip that unpacks one byte over", Answer::Reply,
       replyOf(200, gzip, ScriptedHttpServer::gzip(atBound + "x"), ScriptedHttpServer::gzip(atBound + "x").size()),
       tooLarge},
      {"deflate as zlib", Answer::Reply, replyOf(200, "Content-Encoding: deflate\r\n", ScriptedHttpServer::zlibPacked(doc, MAX_WBITS)), page,
       doc},
      {"deflate raw", Answer::Reply, replyOf(200, "Content-Encoding: deflate\r\n", ScriptedHttpServer::zlibPacked(doc, -MAX_WBITS)), page,
       doc},
      {"a coding that was not asked for", Answer::Reply, replyOf(200, "Content-Encoding: br\r\n", doc, doc.size()),
       broken},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedHttpServer server;
    server.answer(row.answer, row.reply);
    auto* manager = new CountingManager;
    platform::HTTPSocket socket(manager);
    Received got;
    listen(socket, got);
    socket.Get(documentAt(server.hostAndPort()));
    ASSERT_TRUE(waitUntil([&] { return !got.events.isEmpty(); }, 20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(got.events, QStringList{row.event});
    if (row.event.startsWith(u"page")) {
      // Compared inside EXPECT_TRUE so that a failure prints a size instead of the whole body.
      EXPECT_TRUE(got.body == QString::fromLatin1(row.body)) << got.body.size() << " characters";
    }
    EXPECT_FALSE(socket.isBusy());
    if (row.answer == Answer::Endless) {
      // Dropped: the server sees the connection end, having sent only a little past the bound.
      EXPECT_TRUE(waitUntil([&] { return server.disconnections == 1; }));
      // The limit of 67,108,864 bytes leaves room for what the system's buffers had already taken
      // when the client dropped the connection.
      EXPECT_LT(server.endlessSent, 64 << 20);
    }
    // One GET from the program, with the headers that Qt sends of itself. Qt's HTTP layer may
    // send that same request once more on a new connection when it takes a connection closed
    // under it for one that dropped before its reply (a loaded machine shows it now and then);
    // every request the server saw is then that one GET.
    EXPECT_EQ(manager->asked, 1);
    ASSERT_GE(server.requests.size(), 1);
    ASSERT_LE(server.requests.size(), 2);
    for (const QByteArray& request : server.requests) {
      QList<QByteArray> names;
      // Skips the request line, then takes what stands before the first colon: "Connection: close"
      // gives "Connection". Lines without a colon, such as the blank one after the headers, are
      // passed over.
      for (const QByteArray& line : request.split('\n').mid(1))
        if (line.contains(':')) names << line.left(line.indexOf(':'));
      std::sort(names.begin(), names.end());
      EXPECT_TRUE(request.startsWith("GET /Updates/quizmere.xml HTTP/1.1\r\n"));
      // The whole list is compared, so an added header fails just as a missing one does. Sorting
      // has taken the order of sending out of it.
      EXPECT_EQ(names, (QList<QByteArray>{"Accept-Encoding", "Accept-Language", "Connection", "Host", "User-Agent"}));
      EXPECT_TRUE(request.contains("\r\nAccept-Encoding: gzip, deflate\r\n"));
    }
  }
}

TEST(HTTPSocket, QtFailuresMapToStableCodes) {
  // The codes are written as numbers and not by their constants, so that renumbering a constant
  // fails here.
  EXPECT_EQ(platform::HTTPSocket::errorCodeFor(QNetworkReply::HostNotFoundError), 103);
  EXPECT_EQ(platform::HTTPSocket::errorCodeFor(QNetworkReply::ConnectionRefusedError), 101);
  EXPECT_EQ(platform::HTTPSocket::errorCodeFor(QNetworkReply::RemoteHostClosedError), 102);
  EXPECT_EQ(platform::HTTPSocket::errorCodeFor(QNetworkReply::TimeoutError), 104);
  EXPECT_EQ(platform::HTTPSocket::errorCodeFor(QNetworkReply::ProxyNotFoundError), 105);
  EXPECT_EQ(platform::HTTPSocket::errorCodeFor(QNetworkReply::SslHandshakeFailedError), 106);
  EXPECT_EQ(platform::HTTPSocket::errorCodeFor(QNetworkReply::ProtocolFailure), 107);
  EXPECT_EQ(platform::HTTPSocket::errorCodeFor(QNetworkReply::UnknownNetworkError), 100);
}

TEST(HTTPSocket, AbandonedRequestRaisesNothingWhenTheReplyComesLater) {
  ScriptedHttpServer server;
  // Hold keeps a request unanswered until replyToHeld(), so each block can abandon it while a
  // reply is still due. One server serves all three blocks, so the counts waited for run on: 1, 2,
  // 3.
  server.answer(ScriptedHttpServer::Answer::Hold);
  const QByteArray late = ScriptedHttpServer::page(200, "<CurrentVersion>9</CurrentVersion>");

  {  // closed
    platform::HTTPSocket socket;
    Received got;
    listen(socket, got);
    socket.Get(documentAt(server.hostAndPort()));
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_TRUE(socket.isBusy());
    socket.Close();
    EXPECT_FALSE(socket.isBusy());
    server.replyToHeld(late);
    // A condition that stays false just runs the event loop until the time is up, which gives the
    // late reply its chance to raise an event.
    waitUntil([] { return false; }, 150);
    EXPECT_TRUE(got.events.isEmpty());
  }
  {  // destroyed
    auto socket = std::make_unique<platform::HTTPSocket>();
    Received got;
    listen(*socket, got);
    socket->Get(documentAt(server.hostAndPort()));
    ASSERT_TRUE(server.waitForRequests(2));
    socket.reset();
    server.replyToHeld(late);
    waitUntil([] { return false; }, 150);
    EXPECT_TRUE(got.events.isEmpty());
  }
  {  // asked again: only the second request is answered
    platform::HTTPSocket socket;
    Received got;
    listen(socket, got);
    socket.Get(documentAt(server.hostAndPort()));
    ASSERT_TRUE(server.waitForRequests(3));
    // Set once the third request is held, so this answer goes to the one that the next Get()
    // sends.
    server.answer(ScriptedHttpServer::Answer::Reply, ScriptedHttpServer::page(200, "second"));
    socket.Get(documentAt(server.hostAndPort()));
    ASSERT_TRUE(waitUntil([&] { return !got.events.isEmpty(); }));
    // The replaced request is answered last, when a socket still listening to it would add an
    // event or overwrite the body.
    server.replyToHeld(late);
    waitUntil([] { return false; }, 150);
    EXPECT_EQ(got.events, QStringList{QStringLiteral("page 200")});
    EXPECT_EQ(got.body, QStringLiteral("second"));
  }
}

}  // namespace
