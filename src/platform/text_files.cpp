#include "platform/text_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::optional<TextInputStream> TextInputStream::Open(const QString& path) {
  // Opened without waiting (a FIFO would wait for a writer) and read only when it is a regular
  // file: a FIFO, a device or a socket would block, or never end (/dev/zero).
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  QByteArray data;
  data.reserve(static_cast<qsizetype>(info.st_size));
  char piece[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, piece, sizeof piece);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    data.append(piece, n);
  }
  ::close(fd);
  return TextInputStream(std::move(data));
}

QString TextInputStream::ReadLine() {
  const char* const bytes = data_.constData();
  const qsizetype n = data_.size();
  qsizetype end = pos_;
  while (end < n && bytes[end] != '\n' && bytes[end] != '\r') ++end;
  // Stateless: a sequence cut off by the line's end is marked, not held back for a next call.
  QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString line = decode(QByteArrayView(bytes + pos_, end - pos_));
  if (end < n && bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n')
    pos_ = end + 2;
  else
    pos_ = end < n ? end + 1 : n;
  return line;
}

namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Makes a rename or a new entry in the folder durable; what fails here leaves the file in place
// all the same, so nothing is reported.
void syncFolderOf(const QString& path) {
  const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

QString writeTextFile(const QString& path, const QString& content, const std::function<QString()>& beforeSwap) {
  // A FIFO, a device or a folder (after links: QSaveFile writes a link's target) is not ours to
  // replace: as root, a link to /dev/zero would otherwise replace the device itself.
  struct stat there {};
  if (::stat(QFile::encodeName(path).constData(), &there) == 0 && !S_ISREG(there.st_mode))
    return QStringLiteral("\"%1\" is not a regular file").arg(QFileInfo(path).fileName());

  // Unbuffered, so that every write reaches the system at once and its failure is seen here:
  // Qt 6.4's commit() reports success after a buffered flush that failed on a full disk.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
  const QByteArray bytes = content.toUtf8();
  qsizetype written = 0;
  while (written < bytes.size()) {
    // A short write (the disk filled up) is followed by one that says why.
    const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
    if (n <= 0) {
      const QString error = file.errorString();
      file.cancelWriting();
      return error;
    }
    written += n;
  }
  if (!file.flush()) {
    const QString error = file.errorString();
    file.cancelWriting();
    return error;
  }
  // On the disk before it takes the old file's place, or a crash could leave an empty file there.
  if (::fsync(file.handle()) != 0) {
    const QString error = systemError(errno);
    file.cancelWriting();
    return error;
  }
  if (beforeSwap) {
    if (QString error = beforeSwap(); !error.isEmpty()) {
      file.cancelWriting();
      return error;
    }
  }
  if (!file.commit()) return file.errorString();
  syncFolderOf(path);
  return QString();
}

QString joinLines(const QStringList& lines) {
  QString text;
  qsizetype size = 0;
  for (const QString& line : lines) size += line.size() + 1;
  text.reserve(size);
  for (const QString& line : lines) {
    text += line;
    text += u'\n';
  }
  return text;
}

qsizetype fileNameBytes(const QString& name) { return QFile::encodeName(name).size(); }

bool folderExists(const QString& path) { return QFileInfo(path).isDir(); }

bool fileExists(const QString& path) {
  QFileInfo info(path);
  return info.exists() && !info.isDir();
}

bool createFolder(const QString& path) { return QDir().mkpath(path); }

bool createFolderWithFile(const QString& path, const QString& fileName, const QString& content) {
  const QFileInfo target(path);
  if (!QDir().mkpath(target.absolutePath())) return false;
  // Made complete under a name of its own beside the folder, then renamed into place in one step.
  QTemporaryDir building(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
  if (!building.isValid()) return false;
  if (!writeTextFile(building.path() + u'/' + fileName, content).isEmpty()) return false;
  if (std::rename(QFile::encodeName(building.path()).constData(), QFile::encodeName(path).constData()) != 0)
    return folderExists(path);
  building.setAutoRemove(false);
  syncFolderOf(path);
  return true;
}

bool deleteFile(const QString& path) {
  if (!QFileInfo::exists(path)) return true;
  return QFile::remove(path);
}

QString preferencesFolder() {
  // A relative $XDG_CONFIG_HOME is ignored, as the XDG base directory rules say: it would put the
  // data folder below whatever folder the program was started from.
  const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome)) return QDir::cleanPath(configHome);
  return QDir::homePath() + QStringLiteral("/.config");
}

QString documentsFolder() {
  const QString root = QStringLiteral("/Documents");
  if (QFileInfo(root).isDir()) return root;
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

}  // namespace platform
