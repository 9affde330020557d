#include "platform/text_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cstdio>

namespace platform {

std::optional<TextInputStream> TextInputStream::Open(const QString& path) {
  QFileInfo info(path);
  if (!info.exists() || info.isDir()) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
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

QString writeTextFile(const QString& path, const QString& content) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  const QByteArray bytes = content.toUtf8();
  if (file.write(bytes) != bytes.size()) {
    const QString error = file.errorString();
    file.cancelWriting();
    return error;
  }
  if (!file.commit()) return file.errorString();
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
  return true;
}

bool deleteFile(const QString& path) {
  if (!QFileInfo::exists(path)) return true;
  return QFile::remove(path);
}

QString preferencesFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString documentsFolder() {
  const QString root = QStringLiteral("/Documents");
  if (QFileInfo(root).isDir()) return root;
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

}  // namespace platform
