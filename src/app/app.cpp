/*
 * Wires the program together: the constructor attaches the menu bars and binds the menu commands,
 * Event_Open prepares the state that the windows and the drill read, and the commands act through
 * the windows' shared instances. Event_Open fills module1_ in order of need: speech, then the
 * screen size and font scale, then the overlay window, which CreateWindow sizes from those screen
 * fields.
 */
#include "app/app.h"

#include "app/menu_bars.h"
#include "drill/control_panel.h"
#include "drill/drill_overlay.h"
#include "editor/maintenance_window.h"
#include "help/about_box.h"
#include "help/help_window.h"
#include "help/print_help.h"
#include "platform/build_settings.h"
#include "platform/text_functions.h"
#include "update/self_test_window.h"

App::App(platform::Services services, platform::AppVersion version)
    : platform::Application(services, std::move(version)) {
  setMenuBar(&MenuBar1::instance());
  setNamedMenuBar(QStringLiteral("MenuBar2"), &MenuBar2::instance());
  bindMenuHandler(QStringLiteral("CheckforUpdateCheckNow"), [this] { return _CheckforUpdateCheckNow_Action(); });
  bindMenuHandler(QStringLiteral("HelpShow"), [this] { return _HelpShow_Action(); });
  bindMenuHandler(QStringLiteral("FilePrint"), [this] { return _FilePrint_Action(); });
  bindMenuHandler(QStringLiteral("MaintenanceShowMaintenance"),
                  [this] { return _MaintenanceShowMaintenance_Action(); });
  bindMenuHandler(QStringLiteral("CheckforUpdateAbout"), [this] { return _CheckforUpdateAbout_Action(); });
}

// Static, so that main can pass the version to the constructor before an App exists.
platform::AppVersion App::builtVersion() {
  return {build_settings::kMajorVersion, build_settings::kMinorVersion, build_settings::kBugVersion,
          QString::fromUtf8(build_settings::kShortVersion), QString::fromUtf8(build_settings::kLongVersion)};
}

void App::Event_Open() {
  Module1::CheckFolder();
  // Has to precede the Control Panel's open handler, which takes its position and mode button from
  // these values.
  prefs_.loadPrefs();
  module1_.sp = services().speech;
  module1_.vo = module1_.sp->DefaultVoice();
  if (module1_.vo) module1_.sc = module1_.vo->NewChannel();
  if (!module1_.sp->Available())
    messages().MsgBox(QStringLiteral("Speech is not available on this computer configuration."));
  const QSize available = services().screen->AvailableSize();
  module1_.UserScreenWidth = available.width();
  module1_.UserScreenHeight = available.height();
  // Draw multiplies its size step by this factor: a width of 1700 gives 1700 / 340 = 5, so step 20
  // asks for font size 100.
  module1_.Scale = platform::toWhole(static_cast<double>(module1_.UserScreenWidth) / 340.0);
  CreateWindow();
  module1_.w->Show();
}

void App::CreateWindow() {
  module1_.w = std::make_unique<MyOverlayWindowMBS>();
  const int result = module1_.w->Create(0, 20, module1_.UserScreenWidth, module1_.UserScreenHeight + 20);
  // Create reports success as 0.
  if (result == 0)
    module1_.w->Show();
  else
    messages().MsgBox(QStringLiteral("Can't create overlay window!"));
}

// Asking for the instance is enough: the Control Panel's settings make it visible at creation.
void App::openDefaultWindow() { Window1::instance(); }

bool App::_CheckforUpdateCheckNow_Action() {
  selfTest::instance().Show();
  return false;
}

bool App::_HelpShow_Action() {
  Help::instance().Show();
  return false;
}

bool App::_FilePrint_Action() {
  print_help::printHelpText(services(), []() -> platform::TextArea& { return *Help::instance().TextArea1; });
  // existing() rather than instance(), so that closing does not first create a Help window; one
  // that was already open is closed too.
  if (Help* help = Help::existing()) help->Close();
  return true;
}

bool App::_MaintenanceShowMaintenance_Action() {
  // Pushed first, as Tests_Change does before it replaces the drill's rows.
  Window1::instance().MyStop->Push();
  Maintenance::instance().Show();
  return true;
}

bool App::_CheckforUpdateAbout_Action() {
  AboutBox::instance().Show();
  return true;
}
