// ConfigFolder: a configuration folder of the test's own.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <initializer_list>
#include <vector>

// Environment variables put back as they were, set or not, when it goes.
class KeptEnvironment final {
 public:
  explicit KeptEnvironment(std::initializer_list<const char*> names);
  ~KeptEnvironment();
  KeptEnvironment(const KeptEnvironment&) = delete;
  KeptEnvironment& operator=(const KeptEnvironment&) = delete;

 private:
  struct Kept {
    const char* name;
    bool set;
    QByteArray value;
  };
  std::vector<Kept> kept_;
};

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
  KeptEnvironment kept_{"XDG_CONFIG_HOME"};
};
