// What the fuzz targets share: a check that ends the run as a crash, and a data folder of their own.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

/// For targets that lay out or draw text: a QApplication on the offscreen platform, made once.
/// Call it from LLVMFuzzerInitialize(int* argc, char*** argv).
inline void startApplication(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(*argc, *argv);
}

/// A broken promise of the code under test: libFuzzer keeps the input that led here.
inline void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

/// A temporary $XDG_CONFIG_HOME with the data folder in it, for the length of the run.
class ConfigFolder final {
 public:
  ConfigFolder() {
    qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
    QDir().mkpath(dataFolder());
  }
  QString path() const { return dir_.path(); }
  QString dataFolder() const { return QDir(dir_.path()).filePath(QStringLiteral("Quizmere")); }
  void write(const QString& path, const QByteArray& bytes) const {
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "a file of the temporary folder can be written");
    check(file.write(bytes) == bytes.size(), "the whole input is written");
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace fuzz
