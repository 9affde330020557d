/*
 * Prints page by page: the text printer fills a page, then a footer closes it. Both draw on the
 * same graphics object, so the font settings one leaves behind are those the other finds.
 */
#include "help/print_help.h"

#include <QColor>
#include <QString>
#include <memory>

#include "platform/date.h"
#include "platform/printing.h"

namespace print_help {
namespace {

void drawFooter(platform::Graphics& g, int pageNumber, const QString& stamp) {
  g.TextFont = QStringLiteral("Arial");
  g.Bold = false;
  g.DrawString(QStringLiteral("page ") + QString::number(pageNumber), 40, 720);
  g.DrawString(stamp, 100, 720);
}

}  // namespace

bool printHelpText(const platform::Services& services, const std::function<platform::TextArea&()>& helpText) {
  // The moment the command was chosen, however long the user then spends in the dialog.
  const platform::Date now(services.clock->Now());
  const QString stamp = now.ShortTime() + QStringLiteral(", ") + now.ShortDate();
  int pageNumber = 1;

  std::unique_ptr<platform::Graphics> g = platform::OpenPrinterDialog(*services.printDialogs);
  if (g == nullptr) return false;

  g->TextFont = QStringLiteral("Courier");
  g->TextSize = 10;
  g->ForeColor = QColor(0, 0, 0);
  g->Bold = true;

  platform::StyledTextPrinter stp(helpText(), *g, kPageWidth - 48);

  while (!stp.EOF_()) {
    stp.DrawBlock(36, 36, kPageHeight - 48);
    if (!stp.EOF_()) {
      drawFooter(*g, pageNumber, stamp);
      // Puts back the font and weight that drawFooter changed; TextSize is untouched by the footer
      // and needs no reset.
      g->TextFont = QStringLiteral("Courier");
      g->Bold = true;
      pageNumber += 1;
      g->NextPage();
    }
  }
  // The loop foots only pages that another follows, so the last page gets its footer here, as does
  // a text that is at its end from the start.
  drawFooter(*g, pageNumber, stamp);
  return true;
}

}  // namespace print_help
