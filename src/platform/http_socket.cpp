#include "platform/http_socket.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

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
// never a page. A compressed body is let be: Qt unpacks it, and its length tells nothing then.
bool cameCut(const QNetworkReply& reply, int status, qsizetype bodyBytes) {
  if (status < 200 || status == 204 || status == 304) return false;  // replies that carry no body
  const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
  if (!encoding.isEmpty() && encoding != "identity") return false;
  bool known = false;
  const qlonglong announced = reply.rawHeader("Content-Length").trimmed().toLongLong(&known);
  return known && bodyBytes < announced;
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
  QNetworkReply* reply = manager_->get(request);
  reply_ = reply;
  connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void HTTPSocket::Close() {
  QNetworkReply* reply = reply_;
  reply_ = nullptr;
  if (reply == nullptr) return;
  // Disconnect first: abort() finishes the reply at once, and that must raise nothing.
  reply->disconnect(this);
  reply->abort();
  reply->deleteLater();
}

void HTTPSocket::finished(QNetworkReply* reply) {
  if (reply != reply_) return;
  reply_ = nullptr;
  reply->deleteLater();

  const QNetworkReply::NetworkError error = reply->error();
  const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (statusAttribute.isValid() && isStatusOfAWholeReply(error)) {
    const int status = statusAttribute.toInt();
    const QByteArray bytes = reply->readAll();
    if (cameCut(*reply, status, bytes.size())) {
      if (error_) error_(kConnectionLost);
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
