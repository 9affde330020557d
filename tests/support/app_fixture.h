// A test with its own configuration folder, fakes for the test seam and an App to start.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "app/app.h"
#include "support/fakes.h"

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

class AppTest : public ::testing::Test {
 protected:
  AppTest();
  ~AppTest() override;

  /// Creates the App and runs its start-up: Open handler, then the Control Panel.
  void startApp();
  /// Lets queued events, timers included, run for a while.
  static void processEvents(int ms = 0);
  /// Closes every open window and lets them go.
  static void closeAllWindows();

  ConfigFolder config;
  fakes::Services fake;
  platform::AppVersion version{1, 1, 0, QStringLiteral("1.1.0"), QStringLiteral("1.1.0")};
  std::unique_ptr<App> app;
};
