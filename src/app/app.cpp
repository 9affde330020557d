#include "app/app.h"

#include "app/menu_bars.h"
#include "drill/module1.h"
#include "data/preferences.h"
#include "help/print_help.h"
#include "drill/control_panel.h"
#include "editor/maintenance_window.h"
#include "drill/drill_overlay.h"
#include "platform/text_functions.h"
#include "help/about_box.h"
#include "help/help_window.h"
#include "platform/build_settings.h"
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

platform::AppVersion App::builtVersion() {
  return {build_settings::kMajorVersion, build_settings::kMinorVersion, build_settings::kBugVersion,
          QString::fromUtf8(build_settings::kShortVersion), QString::fromUtf8(build_settings::kLongVersion)};
}

void App::Event_Open() {
  Module1::CheckFolder();
  prefModule::loadPrefs();
  Module1::sp = services().speech;
  Module1::vo = Module1::sp->DefaultVoice();
  if (Module1::vo) Module1::sc = Module1::vo->NewChannel();
  if (!Module1::sp->Available())
    messages().MsgBox(QStringLiteral("Speech is not available on this computer configuration."));
  const QSize available = services().screen->AvailableSize();
  Module1::UserScreenWidth = available.width();
  Module1::UserScreenHeight = available.height();
  Module1::Scale = platform::toWhole(static_cast<double>(Module1::UserScreenWidth) / 340.0);
  CreateWindow();
  Module1::w->Show();
}

void App::CreateWindow() {
  Module1::w = std::make_unique<MyOverlayWindowMBS>();
  const int result = Module1::w->Create(0, 20, Module1::UserScreenWidth, Module1::UserScreenHeight + 20);
  if (result == 0)
    Module1::w->Show();
  else
    messages().MsgBox(QStringLiteral("Can't create overlay window!"));
}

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
  if (Help* help = Help::existing()) help->Close();
  return true;
}

bool App::_MaintenanceShowMaintenance_Action() {
  Window1::instance().MyStop->Push();
  Maintenance::instance().Show();
  return true;
}

bool App::_CheckforUpdateAbout_Action() {
  AboutBox::instance().Show();
  return true;
}
