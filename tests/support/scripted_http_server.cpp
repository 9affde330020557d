/*
 * Listens on a loopback port and plays one scripted behaviour to each connection whose request
 * head has come in whole. answer() sets the script and serve() reads it at that moment, so it has
 * to be set before the client asks. Connections are accepted and requests read only while Qt's
 * events run, which is what waitForRequests() and waitUntil() see to. Sockets answered with Hold
 * wait in held_ until replyToHeld().
 */
#include "support/scripted_http_server.h"

#include <sys/socket.h>
#include <zlib.h>

#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QTimer>

ScriptedHttpServer::ScriptedHttpServer() {
  // The tests talk to this server directly, whatever proxy the environment names.
  QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
  // Port 0 lets the system choose a free port, which port() then reports.
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    // One signal may stand for several pending connections, so the queue is emptied.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      ++connections;
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
      connect(socket, &QTcpSocket::disconnected, this, [this] { ++disconnections; });
      // Frees the socket long before the server would; its QPointer in held_ then turns null.
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

ScriptedHttpServer::~ScriptedHttpServer() = default;

QString ScriptedHttpServer::hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

void ScriptedHttpServer::answer(Answer how, const QByteArray& bytes) {
  how_ = how;
  bytes_ = bytes;
}

QByteArray ScriptedHttpServer::page(int status, const QByteArray& body, const QByteArray& contentType) {
  QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + " Scripted\r\n";
  reply += "Content-Type: " + contentType + "\r\n";
  reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  reply += "Connection: close\r\n\r\n";
  return reply + body;
}

QByteArray ScriptedHttpServer::gzip(const QByteArray& bytes) { return zlibPacked(bytes, MAX_WBITS + 16); }

QByteArray ScriptedHttpServer::zlibPacked(const QByteArray& bytes, int windowBits, int level) {
  z_stream stream{};
  deflateInit2(&stream, level, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
  // deflateBound() gives the worst case for these settings, so one deflate() call with Z_FINISH
  // has room for the whole result; the buffer is cut to total_out afterwards.
  QByteArray packed(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(bytes.size()))), Qt::Uninitialized);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  deflate(&stream, Z_FINISH);
  packed.resize(static_cast<qsizetype>(stream.total_out));
  deflateEnd(&stream);
  return packed;
}

// The system picks the port, and closing the probe gives it up at once, so the number is one that
// was free a moment ago.
quint16 ScriptedHttpServer::refusedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

void ScriptedHttpServer::resetConnection(QTcpSocket* socket) {
  // Lingering for 0 seconds makes the close send a reset instead of an orderly end. It has to be
  // set before abort(), which closes the descriptor.
  const struct linger hard{1, 0};
  ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  socket->abort();
}

void ScriptedHttpServer::serve(QTcpSocket* socket) {
  // A request may come in pieces, so what has arrived is kept on the socket until the empty line
  // is there.
  QByteArray request = socket->property("request").toByteArray() + socket->readAll();
  socket->setProperty("request", request);
  const qsizetype end = request.indexOf("\r\n\r\n");
  if (end < 0 || socket->property("answered").toBool()) return;
  // Later bytes on the same connection must not start a second reply.
  socket->setProperty("answered", true);
  requests << request.left(end + 4);
  switch (how_) {
    case Answer::Reply:
      socket->write(bytes_);
      socket->disconnectFromHost();
      break;
    case Answer::Reset:
      resetConnection(socket);
      break;
    case Answer::ResetMidway:
      socket->write(bytes_.left(bytes_.size() / 2));
      // abort() drops what still waits in the socket's own buffer, so the half is passed to the
      // system now.
      socket->flush();
      // Let the half reach the client before the reset, which would otherwise discard it.
      QTimer::singleShot(100, socket, [socket] { resetConnection(socket); });
      break;
    case Answer::CloseMidway:
      socket->write(bytes_.left(bytes_.size() / 2));
      socket->disconnectFromHost();
      break;
    case Answer::Trickle: {
      auto* timer = new QTimer(socket);
      // The count is shared because the lambda can't change its own copies. The bytes are copied,
      // so a later answer() leaves this reply as it is, and the timer, a child of the socket, ends
      // with it.
      auto sent = std::make_shared<qsizetype>(0);
      connect(timer, &QTimer::timeout, socket, [socket, timer, sent, bytes = bytes_] {
        if (*sent >= bytes.size()) {
          timer->stop();
          socket->disconnectFromHost();
          return;
        }
        socket->write(bytes.mid((*sent)++, 1));
        socket->flush();
      });
      timer->start(trickleMs);
      break;
    }
    case Answer::Endless:
      socket->write(bytes_);
      // The signal comes when the system has taken some bytes, and that makes room for more
      // filler.
      connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { sendFiller(socket); });
      sendFiller(socket);
      break;
    case Answer::CloseWithoutReply:
      socket->disconnectFromHost();
      break;
    case Answer::Hold:
      held_ << socket;
      break;
  }
}

void ScriptedHttpServer::sendFiller(QTcpSocket* socket) {
  // Filler is added only while less than 64 KB waits, so it never brings the queue to 128 KB.
  static const QByteArray piece(64 * 1024, 'x');
  // Only as fast as the client takes it, so that the server's own memory stays small.
  while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < piece.size()) {
    socket->write(piece);
    endlessSent += piece.size();
  }
}

bool ScriptedHttpServer::waitForRequests(int count, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (requests.size() < count && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return requests.size() >= count;
}

int ScriptedHttpServer::replyToHeld(const QByteArray& bytes) {
  int sent = 0;
  for (const QPointer<QTcpSocket>& socket : held_) {
    // A connection that has ended may have left a null pointer or a socket still waiting for its
    // deletion; neither is counted.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) continue;
    socket->write(bytes);
    socket->disconnectFromHost();
    ++sent;
  }
  held_.clear();
  return sent;
}

bool waitUntil(const std::function<bool()>& condition, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!condition() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Asked once more, so that a condition met by the last events still counts. It therefore runs at
  // least twice and should change nothing.
  return condition();
}
