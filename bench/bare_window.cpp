// The floor for start-up: a bare Qt window with a menu bar and a list of one test, as small as
// the Control Panel, with nothing else made at start. scripts/startup_window.sh times it beside
// the program.
#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Bare Window"));
  for (const char* title : {"&File", "&Edit", "Maintenance", "Check for Update", "Help"})
    window.menuBar()->addMenu(QString::fromUtf8(title))->addAction(QStringLiteral("Item"));
  auto* list = new QListWidget(&window);
  list->addItem(QStringLiteral("U.S. Capitals"));
  window.setCentralWidget(list);
  window.resize(239, 208);
  window.show();
  return app.exec();
}
