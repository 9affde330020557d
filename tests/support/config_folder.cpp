/*
 * Gives a test its own data folder under a temporary configuration folder and puts the old
 * environment back afterwards.
 */
#include "support/config_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

KeptEnvironment::KeptEnvironment(std::initializer_list<const char*> names) {
  // The set flag is kept apart because qgetenv returns an empty array both for an unset variable
  // and for an empty one.
  for (const char* name : names) kept_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
}

KeptEnvironment::~KeptEnvironment() {
  for (const Kept& kept : kept_) {
    if (kept.set)
      qputenv(kept.name, kept.value);
    else
      qunsetenv(kept.name);
  }
}

// kept_ is initialised before this body runs, so it has already saved the outer value.
ConfigFolder::ConfigFolder() { qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8()); }

ConfigFolder::~ConfigFolder() = default;

QString ConfigFolder::dataFolder() const { return QDir(dir_.path()).filePath(QStringLiteral("Quizmere")); }

void ConfigFolder::write(const QString& name, const QByteArray& bytes) const {
  QDir().mkpath(dataFolder());
  QFile file(dataFolder() + u'/' + name);  // QDir::filePath would take ":x" for a resource
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) ADD_FAILURE() << "cannot write " << name.toStdString();
  file.write(bytes);
}

QByteArray ConfigFolder::read(const QString& name) const {
  QFile file(dataFolder() + u'/' + name);  // QDir::filePath would take ":x" for a resource
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  QByteArray bytes = file.readAll();
  // Null is left to mean a file that did not open.
  if (bytes.isNull()) bytes = QByteArray("");
  return bytes;
}

bool ConfigFolder::exists(const QString& name) const { return QFile::exists(dataFolder() + u'/' + name); }
