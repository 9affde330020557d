// A web server on 127.0.0.1 that answers every request with scripted bytes, or breaks the
// connection, or never answers.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

class ScriptedHttpServer final : public QObject {
 public:
  enum class Answer {
    Reply,              // the scripted bytes, then the connection is closed
    Reset,              // the connection is reset (TCP RST) without a byte of reply
    CloseWithoutReply,  // the connection is closed in good order without a byte of reply
    Hold,               // nothing until replyToHeld()
    Trickle,            // the scripted bytes one at a time, trickleMs apart, then the connection is closed
    ResetMidway,        // the first half of the scripted bytes, then the connection is reset
    CloseMidway,        // the first half of the scripted bytes, then the connection is closed in good order
    Endless,            // the scripted bytes, then filler without end for as long as the client reads
  };

  ScriptedHttpServer();
  ~ScriptedHttpServer() override;

  quint16 port() const { return server_.serverPort(); }
  /// "127.0.0.1:<port>", as a host setting takes it.
  QString hostAndPort() const;

  void answer(Answer how, const QByteArray& bytes = QByteArray());

  /// A whole HTTP/1.1 reply with this status and body.
  static QByteArray page(int status, const QByteArray& body, const QByteArray& contentType = "text/xml");
  /// The bytes compressed by zlib's deflate, framed as windowBits says (MAX_WBITS + 16 for gzip,
  /// -MAX_WBITS for raw deflate, MAX_WBITS for zlib's own frame).
  static QByteArray zlibPacked(const QByteArray& bytes, int windowBits, int level = 9);
  /// The bytes compressed as gzip.
  static QByteArray gzip(const QByteArray& bytes);
  /// A port on 127.0.0.1 where nothing listens.
  static quint16 refusedPort();

  /// Lets events run until `count` requests have come in; false when they don't within the time.
  bool waitForRequests(int count, int ms = 5000);
  /// Sends the bytes on every held connection that is still open; returns how many there were.
  int replyToHeld(const QByteArray& bytes);

  QList<QByteArray> requests;  // each request's bytes up to the empty line
  int connections = 0;
  int disconnections = 0;  // connections that have ended, by either side
  int trickleMs = 5;
  qint64 endlessSent = 0;  // filler bytes handed to the system by Endless

 private:
  void serve(QTcpSocket* socket);
  void sendFiller(QTcpSocket* socket);
  static void resetConnection(QTcpSocket* socket);

  QTcpServer server_;
  Answer how_ = Answer::Reply;
  QByteArray bytes_;
  QList<QPointer<QTcpSocket>> held_;
};

/// Lets events run until the condition holds; false when it doesn't within the time.
bool waitUntil(const std::function<bool()>& condition, int ms = 5000);
