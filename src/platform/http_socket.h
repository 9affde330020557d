// HTTPSocket: one asynchronous HTTP GET at a time over QNetworkAccessManager.
#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <utility>

class QNetworkAccessManager;


namespace platform {

// The header lines of a reply, in the order they came.
class InternetHeaders final {
 public:
  void AppendHeader(const QString& name, const QString& value) { lines_.append({name, value}); }
  int Count() const { return static_cast<int>(lines_.size()); }
  QString Name(int index) const;
  QString Value(int index) const;
  /// The value of the first header of this name, letter case ignored; empty when there is none.
  QString Value(const QString& name) const;

 private:
  QList<std::pair<QString, QString>> lines_;
};

class HTTPSocket final : public QObject {
  Q_OBJECT

 public:
  // What a failed transfer reports; the numbers never change (the README has the table).
  enum ErrorCode : int {
    kOtherError = 100,
    kConnectionRefused = 101,
    kConnectionLost = 102,  // reset, or closed by the server before the reply was whole
    kHostNotFound = 103,
    kTimedOut = 104,        // the system gave up on the connection; we set no time limit
    kProxyError = 105,
    kSecureConnectionFailed = 106,
    kProtocolError = 107,   // not HTTP, or a reply that cannot be read as HTTP or unpacked
    kTooLarge = 108,        // more than kLargestBody bytes: no update document comes near it
  };

  /// The most a reply's body may hold, packed or unpacked; a longer one is dropped unread.
  static constexpr qsizetype kLargestBody = 64 * 1024;

  using PageHandler =
      std::function<void(const QString& url, int status, const InternetHeaders& headers, const QString& body)>;
  using ErrorHandler = std::function<void(int code)>;

  explicit HTTPSocket(QObject* parent = nullptr);
  /// Over a network access manager of the caller's, which the socket takes over (tests hand in
  /// one whose replies they script).
  explicit HTTPSocket(QNetworkAccessManager* manager, QObject* parent = nullptr);
  ~HTTPSocket() override;

  /// Sends a GET for the address and returns at once; the page or the error comes later as an
  /// event. A request still pending is abandoned first.
  void Get(const QString& url);
  /// Abandons the pending request: no event comes for it afterwards.
  void Close();
  bool isBusy() const { return reply_ != nullptr; }

  /// Raised once a reply has arrived whole, whatever its HTTP status.
  void onPageReceived(PageHandler handler) { page_ = std::move(handler); }
  /// Raised when the transfer fails, with one of the ErrorCode numbers: also when the body is
  /// larger than kLargestBody, or compressed and cut short or not to be unpacked.
  void onError(ErrorHandler handler) { error_ = std::move(handler); }

  /// The code that a failure of Qt's network layer is reported with.
  static int errorCodeFor(int qtNetworkError);

 private:
  void take(QNetworkReply* reply);
  void finished(QNetworkReply* reply);
  void fail(int code);

  QNetworkAccessManager* manager_ = nullptr;
  QPointer<QNetworkReply> reply_;
  QByteArray body_;  // as it came, still packed when it was sent so
  PageHandler page_;
  ErrorHandler error_;
};

}  // namespace platform
