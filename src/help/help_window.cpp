#include "help/help_window.h"

#include <QFile>

#include "platform/application.h"

namespace {

QString helpText() {
  QFile file(QStringLiteral(":/help_text.txt"));
  if (!file.open(QIODevice::ReadOnly)) return QString();
  // The file ends in a line feed, as editors leave it; the text itself does not.
  QString text = QString::fromUtf8(file.readAll());
  while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text;
}

}  // namespace

Help::Help() {
  auto* content = new QWidget(this);
  setupUi(content);
  applySettings(content, {.title = QStringLiteral("Quizmere Help"),
                          .contentSize = QSize(350, 348),
                          .minimizeButton = false,
                          .visibleAtCreation = true,
                          .dialogFrame = false,
                          .menuBar = platform::Application::current().namedMenuBar(QStringLiteral("MenuBar2"))});

  TextArea1->SetText(helpText());
}

