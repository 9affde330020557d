// Files that are no regular files, standing where the program reads or writes one: FIFOs, sockets,
// device nodes and links to them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace odd_files {

struct Kind {
  const char* name;
  /// Makes the odd file at the path (beside it, in `spare`, whatever a link points to); false
  /// when the system refuses.
  std::function<bool(const QString& path, const QString& spare)> make;
};

/// A FIFO, a link to one, a socket, and links to a device that reads as empty and to one that
/// never ends (nodes made in `spare` for root, the system's /dev/null and /dev/zero otherwise).
QList<Kind> kinds();

/// What a path is, without following a link: its type and, for a link, its target.
QString describe(const QString& path);

/// While it lives, whoever opens one of the FIFOs to read and waits there gets its line (and the
/// end of the file) within a few milliseconds, so that a reader that blocks is seen by what it
/// reads rather than by hanging the test.
class FifoFeeder final {
 public:
  FifoFeeder();
  ~FifoFeeder();
  FifoFeeder(const FifoFeeder&) = delete;
  FifoFeeder& operator=(const FifoFeeder&) = delete;
  /// Feeds the line to whoever waits at the FIFO at the path (a link's target included).
  void feed(const QString& path, const QByteArray& line);
  void clear();
  /// How many times a reader was found waiting.
  int fed() const { return fed_; }

 private:
  void run();
  std::mutex mutex_;
  QList<std::pair<QByteArray, QByteArray>> fifos_;
  std::atomic<bool> stop_{false};
  std::atomic<int> fed_{0};
  std::thread thread_;
};

}  // namespace odd_files
