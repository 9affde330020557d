/*
 * Checks for a display, then builds the toolkit, the services and the App in that order and hands
 * control to run(). Locals are destroyed in reverse, so the App goes while the services and
 * QApplication still exist.
 */
#include <QApplication>
#include <cstdio>

#include "app/app.h"
#include "platform/qt_services.h"

int main(int argc, char* argv[]) {
  // An empty variable counts as unset. QT_QPA_PLATFORM alone is enough, so a run with "offscreen"
  // needs no display.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    std::fputs("Quizmere needs a graphical desktop: neither DISPLAY nor WAYLAND_DISPLAY is set.\n", stderr);
    return 1;
  }
  platform::silenceToolkitMessages();
  QApplication qtApp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quizmere"));
  platform::QtServices services;
  App app(services.services(), App::builtVersion());
  return app.run();
}
