/*
 * Walks a folder tree and maps relative paths to a marker for folders or a hash otherwise, so two
 * snapshots can be compared.
 */
#include "support/disk_snapshot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

QMap<QString, QByteArray> snapshotOf(const QString& root) {
  QMap<QString, QByteArray> entries;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString key = QDir(root).relativeFilePath(path);
    // isDir follows links, so a link to a folder is excluded here and goes on to be hashed.
    if (it.fileInfo().isDir() && !it.fileInfo().isSymLink()) {
      entries[key] = "folder";
      continue;
    }
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (file.open(QIODevice::ReadOnly)) hash.addData(&file);
    entries[key] = hash.result().toHex();
  }
  return entries;
}
