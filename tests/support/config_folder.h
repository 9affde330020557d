// ConfigFolder: a configuration folder of the test's own.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary $XDG_CONFIG_HOME for the length of one test.
class ConfigFolder final {
 public:
  ConfigFolder();
  ~ConfigFolder();
  QString path() const { return dir_.path(); }
  /// The data folder, "Quizmere" inside it.
  QString dataFolder() const;
  /// Writes a file of the data folder (creating the folder).
  void write(const QString& name, const QByteArray& bytes) const;
  /// Reads a file of the data folder; a null array when it is missing.
  QByteArray read(const QString& name) const;
  bool exists(const QString& name) const;

 private:
  QTemporaryDir dir_;
  QByteArray saved_;
  bool hadSaved_ = false;
};
