#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTimer>
#include <memory>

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
    if (row.status == 301)
      reply.replace("Connection: close", "Location: http://127.0.0.1:1/elsewhere\r\nConnection: close");
    server.answer(ScriptedHttpServer::Answer::Reply, reply);
    platform::HTTPSocket socket;
    Received got;
    listen(socket, got);
    const QString url = documentAt(server.hostAndPort());
    socket.Get(url);
    ASSERT_TRUE(waitUntil([&] { return !got.events.isEmpty(); })) << row.status;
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
    QTimer::singleShot(0, this, [this] {
      setFinished(true);
      emit finished();
    });
  }
  void abort() override {}
  qint64 bytesAvailable() const override { return body_.size() - at_ + QNetworkReply::bytesAvailable(); }

 protected:
  qint64 readData(char* data, qint64 max) override {
    const qint64 n = std::min<qint64>(max, body_.size() - at_);
    std::copy_n(body_.constData() + at_, n, data);
    at_ += n;
    return n;
  }

 private:
  QByteArray body_;
  qint64 at_ = 0;
};

class ScriptedManager final : public QNetworkAccessManager {
 public:
  int status = 200;
  RawHeaders headers;
  QByteArray body;

 protected:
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
  };
  const QString lost = QStringLiteral("error %1").arg(platform::HTTPSocket::kConnectionLost);
  const QByteArray doc = "<CurrentVersion>1.2.0</CurrentVersion>";
  const Row rows[] = {
      {"half of the body", 200, {{"Content-Length", "4000"}}, doc + QByteArray(1962, 'x'), lost},
      {"one byte short, on an error status", 404, {{"Content-Length", " 39 "}}, doc, lost},
      {"whole", 200, {{"Content-Length", "38"}}, doc, QStringLiteral("page 200")},
      {"no length announced", 200, {}, doc, QStringLiteral("page 200")},
      {"a length that is no number", 200, {{"Content-Length", "many"}}, doc, QStringLiteral("page 200")},
      // Qt unpacks a compressed body, which makes it longer or shorter than what was sent.
      {"compressed", 200, {{"Content-Length", "4000"}, {"Content-Encoding", "gzip"}}, doc, QStringLiteral("page 200")},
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
      EXPECT_EQ(got.body, QString::fromLatin1(row.body)) << row.name;
    }
  }
}

TEST(HTTPSocket, QtFailuresMapToStableCodes) {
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
    server.answer(ScriptedHttpServer::Answer::Reply, ScriptedHttpServer::page(200, "second"));
    socket.Get(documentAt(server.hostAndPort()));
    ASSERT_TRUE(waitUntil([&] { return !got.events.isEmpty(); }));
    server.replyToHeld(late);
    waitUntil([] { return false; }, 150);
    EXPECT_EQ(got.events, QStringList{QStringLiteral("page 200")});
    EXPECT_EQ(got.body, QStringLiteral("second"));
  }
}

}  // namespace
