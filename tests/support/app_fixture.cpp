/*
 * Seeds the shuffle with a fixed number, runs an App on the fakes, and closes the windows before
 * the App goes.
 */
#include "support/app_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include "platform/shuffle.h"
#include "platform/window.h"

AppTest::AppTest() { platform::seedShuffle(12345); }

AppTest::~AppTest() {
  closeAllWindows();
  app.reset();
}

void AppTest::startApp() {
  app = std::make_unique<App>(fake.services(), version);
  app->start();
}

void AppTest::processEvents(int ms) {
  QElapsedTimer clock;
  clock.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  } while (clock.elapsed() < ms);
}

void AppTest::closeAllWindows() {
  for (const auto& window : platform::Window::openWindows())
    if (window) window->close();
  // processEvents can leave deferred deletions pending, so they are sent by hand here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
