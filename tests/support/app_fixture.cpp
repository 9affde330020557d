#include "support/app_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>

#include "drill/module1.h"
#include "data/preferences.h"
#include "platform/shuffle.h"
#include "platform/window.h"

ConfigFolder::ConfigFolder() {
  hadSaved_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  saved_ = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
}

ConfigFolder::~ConfigFolder() {
  if (hadSaved_)
    qputenv("XDG_CONFIG_HOME", saved_);
  else
    qunsetenv("XDG_CONFIG_HOME");
}

QString ConfigFolder::dataFolder() const { return QDir(dir_.path()).filePath(QStringLiteral("Quizmere")); }

void ConfigFolder::write(const QString& name, const QByteArray& bytes) const {
  QDir().mkpath(dataFolder());
  QFile file(dataFolder() + u'/' + name);  // QDir::filePath would take ":x" for a resource
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) ADD_FAILURE() << "cannot write " << name.toStdString();
  file.write(bytes);
}

QByteArray ConfigFolder::read(const QString& name) const {
  QFile file(dataFolder() + u'/' + name);  // QDir::filePath would take ":x" for a resource
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  QByteArray bytes = file.readAll();
  if (bytes.isNull()) bytes = QByteArray("");
  return bytes;
}

bool ConfigFolder::exists(const QString& name) const { return QFile::exists(dataFolder() + u'/' + name); }

AppTest::AppTest() {
  Module1::reset();
  prefModule::reset();
  platform::seedShuffle(12345);
}

AppTest::~AppTest() {
  closeAllWindows();
  app.reset();
  // As the program does before it ends: the overlay window and the speech channel go while Qt is
  // still there, not with the process after the last test.
  Module1::reset();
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
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
