#include "platform/application.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <cstdio>

#include "platform/window.h"

namespace platform {
namespace {
Application* g_current = nullptr;
}

namespace {
// What the toolkit said before it ended the program: the reason (no display, say) comes first.
QStringList& notesSoFar() {
  static QStringList notes;
  return notes;
}
}  // namespace

void silenceToolkitMessages() {
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
      if (notesSoFar().size() < 20) notesSoFar() << message;
      return;
    }
    for (const QString& note : notesSoFar()) std::fprintf(stderr, "%s\n", qPrintable(note));
    std::fprintf(stderr, "%s\n", qPrintable(message));
  });
}

Application::Application(Services services, AppVersion version)
    : services_(services), version_(std::move(version)) {
  g_current = this;
  // The program ends when the Control Panel says so, not when some last window goes.
  QApplication::setQuitOnLastWindowClosed(false);
}

Application::~Application() {
  if (g_current == this) g_current = nullptr;
}

Application& Application::current() { return *g_current; }
bool Application::exists() { return g_current != nullptr; }

void Application::start() {
  Event_Open();
  openDefaultWindow();
}

int Application::run() {
  start();
  if (quitting_) return exitCode_;
  inEventLoop_ = true;
  const int code = QApplication::exec();
  inEventLoop_ = false;
  return code;
}

void Application::Quit(int exitCode) {
  exitCode_ = exitCode;
  if (!quitting_) {
    quitting_ = true;
    for (const QPointer<Window>& window : Window::openWindows()) {
      if (window && !window->isClosing()) window->close();
    }
  }
  // Qt remembers an exit asked for outside the event loop and would end every later modal loop
  // at once; a quit during start-up is seen by run() instead.
  if (inEventLoop_) QCoreApplication::exit(exitCode_);
}

void Application::bindMenuHandler(const QString& itemName, std::function<bool()> handler) {
  menuHandlers_[itemName] = std::move(handler);
}

MenuBar* Application::namedMenuBar(const QString& name) const {
  auto it = namedMenuBars_.find(name);
  return it == namedMenuBars_.end() ? nullptr : it->second;
}

void Application::setNamedMenuBar(const QString& name, MenuBar* bar) { namedMenuBars_[name] = bar; }

bool Application::handleMenuItem(const QString& itemName) {
  auto it = menuHandlers_.find(itemName);
  if (it == menuHandlers_.end()) return false;
  return it->second();
}

}  // namespace platform
