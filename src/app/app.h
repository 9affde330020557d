// App: the application object, its Open handler and its five menu commands.
#pragma once

#include "data/preferences.h"
#include "drill/module1.h"
#include "platform/application.h"

class App final : public platform::Application {
 public:
  App(platform::Services services, platform::AppVersion version);

  /// The version this program was built as.
  static platform::AppVersion builtVersion();

  bool _CheckforUpdateCheckNow_Action();
  bool _HelpShow_Action();
  bool _FilePrint_Action();
  bool _MaintenanceShowMaintenance_Action();
  bool _CheckforUpdateAbout_Action();
  /// Creates the overlay window Module1::w and shows it.
  void CreateWindow();

 protected:
  void Event_Open() override;
  void openDefaultWindow() override;

 private:
  // The program's state: made with the App, released with it (the drill state first, its overlay
  // window and speech channel while Qt and the speech engine are still there).
  prefModule prefs_;
  Module1 module1_;
};
