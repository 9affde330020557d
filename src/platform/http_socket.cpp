#include "platform/http_socket.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <zlib.h>

namespace platform {

QString InternetHeaders::Name(int index) const {
  return index >= 0 && index < Count() ? lines_[index].first : QString();
}

QString InternetHeaders::Value(int index) const {
  return index >= 0 && index < Count() ? lines_[index].second : QString();
}

QString InternetHeaders::Value(const QString& name) const {
  for (const auto& line : lines_)
    if (line.first.compare(name, Qt::CaseInsensitive) == 0) return line.second;
  return QString();
}

namespace {

// Qt reports an HTTP status of 400 and above as an error of the reply; for us any reply that
// came whole from the server is a page, whatever its status.
bool isStatusOfAWholeReply(QNetworkReply::NetworkError error) {
  if (error == QNetworkReply::NoError) return true;
  const int e = static_cast<int>(error);
  return (e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError) ||
         error == QNetworkReply::ProtocolInvalidOperationError ||
         (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError);
}

// Qt can finish a reply as whole when the connection broke while its body was still coming: when
// it sees the break only after taking the last bytes that did arrive, a busy machine makes that
// common. A body shorter than the Content-Length that the server announced is a lost connection,
// never a page. The body is counted as it came, before it is unpacked.
bool cameCut(const QNetworkReply& reply, int status, qsizetype bodyBytes) {
  if (status < 200 || status == 204 || status == 304) return false;  // replies that carry no body
  bool known = false;
  const qlonglong announced = reply.rawHeader("Content-Length").trimmed().toLongLong(&known);
  return known && bodyBytes < announced;
}

// What the request asks for in Accept-Encoding, and so the codings that are unpacked here. Qt
// unpacks what it asks for itself, but reads a compressed body that is cut short as a whole page
// and a body that fails to unpack as its raw bytes; here each is a failure, and the unpacked body
// is bounded as it grows.
constexpr char kAcceptedEncodings[] = "gzip, deflate";

enum class Unpacked { Whole, TooLarge, Cut, Broken };

// Unpacks a gzip (possibly several members one after the other), zlib or raw deflate stream.
Unpacked inflateBody(const QByteArray& packed, int windowBits, QByteArray& body) {
  body.clear();
  if (packed.isEmpty()) return Unpacked::Whole;  // no body to unpack (a HEAD-like reply)
  z_stream stream{};
  if (inflateInit2(&stream, windowBits) != Z_OK) return Unpacked::Broken;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
  stream.avail_in = static_cast<uInt>(packed.size());
  const bool gzip = windowBits > MAX_WBITS;
  Unpacked result = Unpacked::Broken;
  char piece[16384];
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(piece);
    stream.avail_out = sizeof piece;
    const int status = inflate(&stream, Z_NO_FLUSH);
    body.append(piece, static_cast<qsizetype>(sizeof piece - stream.avail_out));
    if (body.size() > HTTPSocket::kLargestBody) {
      result = Unpacked::TooLarge;
      break;
    }
    if (status == Z_STREAM_END) {
      if (stream.avail_in == 0) {
        result = Unpacked::Whole;
        break;
      }
      if (!gzip || inflateReset(&stream) != Z_OK) break;  // bytes after the end: broken
      continue;
    }
    if (status == Z_OK) continue;
    // No progress with the input used up: the stream ended before its end.
    if (status == Z_BUF_ERROR && stream.avail_in == 0) result = Unpacked::Cut;
    break;
  }
  inflateEnd(&stream);
  if (result != Unpacked::Whole) body.clear();
  return result;
}

// The body as the server meant it, or the code of the failure to read it.
int unpack(const QNetworkReply& reply, const QByteArray& raw, QByteArray& body) {
  const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
  if (encoding.isEmpty() || encoding == "identity") {
    body = raw;
    return 0;
  }
  Unpacked how = Unpacked::Broken;
  if (encoding == "gzip" || encoding == "x-gzip") {
    how = inflateBody(raw, MAX_WBITS + 16, body);
  } else if (encoding == "deflate") {
    // Meant as a zlib stream, often sent as raw deflate: a zlib stream's first two bytes say so.
    const bool zlibHeader = raw.size() >= 2 && (static_cast<uchar>(raw[0]) & 0x0f) == Z_DEFLATED &&
                            ((static_cast<uchar>(raw[0]) << 8) | static_cast<uchar>(raw[1])) % 31 == 0;
    how = inflateBody(raw, zlibHeader ? MAX_WBITS : -MAX_WBITS, body);
  }
  switch (how) {
    case Unpacked::Whole: return 0;
    case Unpacked::TooLarge: return HTTPSocket::kTooLarge;
    case Unpacked::Cut: return HTTPSocket::kConnectionLost;
    case Unpacked::Broken: break;
  }
  return HTTPSocket::kProtocolError;  // a coding that was not asked for, or data that is none
}

}  // namespace

HTTPSocket::HTTPSocket(QObject* parent) : HTTPSocket(new QNetworkAccessManager, parent) {}

HTTPSocket::HTTPSocket(QNetworkAccessManager* manager, QObject* parent) : QObject(parent), manager_(manager) {
  manager_->setParent(this);
  // One request and one reply: a redirect is a page like any other, not a second request.
  manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  manager_->setTransferTimeout(0);
}

HTTPSocket::~HTTPSocket() { Close(); }

void HTTPSocket::Get(const QString& url) {
  Close();
  QNetworkRequest request{QUrl(url)};
  request.setTransferTimeout(0);  // no time limit: a check waits until the user cancels it
  // The header that Qt would send, with the codings unpacked here (see kAcceptedEncodings).
  request.setRawHeader("Accept-Encoding", kAcceptedEncodings);
  QNetworkReply* reply = manager_->get(request);
  reply_ = reply;
  body_.clear();
  // Qt holds no more than this before the body is taken, so an endless body keeps memory flat.
  reply->setReadBufferSize(kLargestBody + 1);
  connect(reply, &QNetworkReply::readyRead, this, [this, reply] { take(reply); });
  connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void HTTPSocket::take(QNetworkReply* reply) {
  if (reply != reply_) return;
  body_ += reply->read(kLargestBody + 1 - body_.size());
  if (body_.size() > kLargestBody) fail(kTooLarge);
}

void HTTPSocket::fail(int code) {
  Close();
  if (error_) error_(code);
}

void HTTPSocket::Close() {
  QNetworkReply* reply = reply_;
  reply_ = nullptr;
  body_.clear();
  if (reply == nullptr) return;
  // Disconnect first: abort() finishes the reply at once, and that must raise nothing.
  reply->disconnect(this);
  reply->abort();
  reply->deleteLater();
}

void HTTPSocket::finished(QNetworkReply* reply) {
  if (reply != reply_) return;
  take(reply);
  if (reply != reply_) return;  // too large: said so already
  reply_ = nullptr;
  reply->deleteLater();
  const QByteArray raw = std::exchange(body_, QByteArray());

  const QNetworkReply::NetworkError error = reply->error();
  const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (statusAttribute.isValid() && isStatusOfAWholeReply(error)) {
    const int status = statusAttribute.toInt();
    if (cameCut(*reply, status, raw.size())) {
      if (error_) error_(kConnectionLost);
      return;
    }
    QByteArray bytes;
    if (const int failure = unpack(*reply, raw, bytes); failure != 0) {
      if (error_) error_(failure);
      return;
    }
    InternetHeaders headers;
    for (const auto& pair : reply->rawHeaderPairs())
      headers.AppendHeader(QString::fromLatin1(pair.first), QString::fromLatin1(pair.second));
    const QString body = QString::fromUtf8(bytes);
    const QString url = reply->url().toString();
    if (page_) page_(url, status, headers, body);
    return;
  }
  if (error_) error_(errorCodeFor(static_cast<int>(error)));
}

int HTTPSocket::errorCodeFor(int qtNetworkError) {
  switch (static_cast<QNetworkReply::NetworkError>(qtNetworkError)) {
    case QNetworkReply::ConnectionRefusedError: return kConnectionRefused;
    case QNetworkReply::RemoteHostClosedError: return kConnectionLost;
    case QNetworkReply::HostNotFoundError: return kHostNotFound;
    case QNetworkReply::TimeoutError: return kTimedOut;
    case QNetworkReply::SslHandshakeFailedError: return kSecureConnectionFailed;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError: return kProxyError;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError: return kProtocolError;
    default: return kOtherError;
  }
}

}  // namespace platform
