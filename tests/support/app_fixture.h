// A test with its own configuration folder, fakes for the test seam and an App to start.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>

#include "app/app.h"
#include "support/config_folder.h"
#include "support/fakes.h"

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
