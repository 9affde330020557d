/*
 * Creates paths that are not regular files, describes what lies at a path, and feeds FIFOs from a
 * thread. Each entry of kinds() pairs a label with a maker that takes the path to create and a
 * spare folder for link targets, and returns whether it worked. FifoFeeder starts its thread on
 * construction; feed and clear change the list the thread goes through, under mutex_, and the
 * destructor stops and joins the thread.
 */
#include "support/odd_files.h"

#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace odd_files {
namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

bool fifoAt(const QString& path) { return ::mkfifo(native(path).constData(), 0600) == 0; }

bool linkTo(const QString& target, const QString& path) {
  return ::symlink(native(target).constData(), native(path).constData()) == 0;
}

bool socketAt(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = native(path);
  // Leaves room for the ending zero that the zeroed address supplies; a longer path fails here
  // instead of being cut.
  if (name.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
    ::close(fd);
    return false;
  }
  std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);  // the socket's file stays
  return bound;
}

// A device node of our own where root may make one, so that nothing writes to the system's.
bool linkToDevice(const QString& path, const QString& spare, unsigned minor, const char* system) {
  // Minor 3 and minor 5 get separate nodes, device-3 and device-5, so both kinds can share one
  // spare folder; a node already there is reused.
  const QString node = spare + QStringLiteral("/device-%1").arg(minor);
  if (geteuid() == 0) {
    if (!QFileInfo::exists(node) && ::mknod(native(node).constData(), S_IFCHR | 0666, makedev(1, minor)) != 0)
      return false;
    return linkTo(node, path);
  }
  return linkTo(QString::fromLatin1(system), path);
}

}  // namespace

QList<Kind> kinds() {
  return {
      {"a FIFO", [](const QString& path, const QString&) { return fifoAt(path); }},
      {"a link to a FIFO",
       [](const QString& path, const QString& spare) {
         // Named after the path, so links with different file names get FIFOs of their own in one
         // spare folder.
         const QString fifo = spare + QStringLiteral("/fifo-") + QFileInfo(path).fileName();
         return fifoAt(fifo) && linkTo(fifo, path);
       }},
      {"a socket", [](const QString& path, const QString&) { return socketAt(path); }},
      {"a link to a device that reads as empty",
       [](const QString& path, const QString& spare) { return linkToDevice(path, spare, 3, "/dev/null"); }},
      {"a link to a device without end",
       [](const QString& path, const QString& spare) { return linkToDevice(path, spare, 5, "/dev/zero"); }},
  };
}

QString describe(const QString& path) {
  struct stat info {};
  // lstat looks at the link itself; stat would follow it and report the target.
  if (::lstat(native(path).constData(), &info) != 0) return QStringLiteral("nothing");
  if (S_ISLNK(info.st_mode)) return QStringLiteral("a link to ") + QFileInfo(path).symLinkTarget();
  if (S_ISFIFO(info.st_mode)) return QStringLiteral("a FIFO");
  if (S_ISSOCK(info.st_mode)) return QStringLiteral("a socket");
  if (S_ISCHR(info.st_mode)) return QStringLiteral("a device");
  if (S_ISDIR(info.st_mode)) return QStringLiteral("a folder");
  return QStringLiteral("a file of %1 bytes").arg(info.st_size);
}

FifoFeeder::FifoFeeder() : thread_([this] { run(); }) {}

FifoFeeder::~FifoFeeder() {
  stop_ = true;
  thread_.join();
}

void FifoFeeder::feed(const QString& path, const QByteArray& line) {
  std::lock_guard lock(mutex_);
  fifos_.append({native(path), line});
}

void FifoFeeder::clear() {
  std::lock_guard lock(mutex_);
  fifos_.clear();
}

void FifoFeeder::run() {
  // A reader that let go before the line was written must not end the test with SIGPIPE.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  // Blocked for this thread alone; write then returns an error instead.
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  while (!stop_) {
    {
      // Held for the whole pass, so once clear returns no line from the old list is written.
      std::lock_guard lock(mutex_);
      for (const auto& [path, line] : fifos_) {
        // Opens only where a reader waits: without one this fails at once (ENXIO).
        const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // Counts opens that found a reader, whether or not the write then succeeds.
        ++fed_;
        [[maybe_unused]] const ssize_t written = ::write(fd, line.constData(), static_cast<size_t>(line.size()));
        ::close(fd);
      }
    }
    // Sleeps with the lock released, so feed and clear can get in between passes.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace odd_files
