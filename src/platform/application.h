// The application object: start-up order, menu commands bound by item name, and quitting.
#pragma once

#include <QString>
#include <functional>
#include <map>

#include "platform/services.h"

namespace platform {

class MenuBar;

// The version of the running program, as the build set it.
struct AppVersion {
  int major = 0;
  int minor = 0;
  int bug = 0;
  QString shortVersion;
  QString longVersion;
};

/// The program keeps no log and writes nothing on the console: the toolkit's own notes (a missing
/// audio server, an unsupported window hint) are dropped; only a fatal one, which ends the
/// program, is still printed.
void silenceToolkitMessages();

class Application {
 public:
  Application(Services services, AppVersion version);
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// The one application object of the run.
  static Application& current();
  static bool exists();

  /// Runs the application's Open handler, then opens the default window.
  void start();
  /// start(), then the event loop until the program quits; returns the exit code.
  int run();

  /// Quits: closes every open window (their Close handlers run), then ends the event loop.
  void Quit(int exitCode = 0);
  bool isQuitting() const { return quitting_; }

  /// Binds a command to every menu item of this name.
  void bindMenuHandler(const QString& itemName, std::function<bool()> handler);
  /// Runs the command bound to the item name; false when none is bound.
  bool handleMenuItem(const QString& itemName);

  /// The menu bar of the windows that name none of their own.
  MenuBar* menuBar() const { return menuBar_; }
  void setMenuBar(MenuBar* bar) { menuBar_ = bar; }
  /// A menu bar that some windows show instead, by its name ("MenuBar2"); nothing when none has it.
  MenuBar* namedMenuBar(const QString& name) const;
  void setNamedMenuBar(const QString& name, MenuBar* bar);

  const Services& services() const { return services_; }
  MessageBoxes& messages() const { return *services_.messages; }

  int MajorVersion() const { return version_.major; }
  int MinorVersion() const { return version_.minor; }
  int BugVersion() const { return version_.bug; }
  QString ShortVersion() const { return version_.shortVersion; }
  QString LongVersion() const { return version_.longVersion; }

 protected:
  virtual void Event_Open() {}
  /// Creates and opens the default window.
  virtual void openDefaultWindow() = 0;

 private:
  Services services_;
  AppVersion version_;
  MenuBar* menuBar_ = nullptr;
  std::map<QString, MenuBar*> namedMenuBars_;
  std::map<QString, std::function<bool()>> menuHandlers_;
  bool quitting_ = false;
  bool inEventLoop_ = false;
  int exitCode_ = 0;
};

}  // namespace platform
