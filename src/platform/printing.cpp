#include "platform/printing.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "platform/controls.h"
#include "platform/services.h"

namespace platform {
namespace {
constexpr double kUnitsPerInch = 72.0;
constexpr double kMetresPerInch = 0.0254;
}  // namespace

// ---- Graphics

Graphics::Graphics(std::unique_ptr<QPrinter> printer)
    : printer_(std::move(printer)), painter_(std::make_unique<QPainter>()) {
  // The page's coordinates run from the paper's corner; otherwise the painter's origin would be
  // the printable area's, and everything would land by the paper's margins right and below.
  printer_->setFullPage(true);
  painter_->begin(printer_.get());
  painter_->scale(printer_->logicalDpiX() / kUnitsPerInch, printer_->logicalDpiY() / kUnitsPerInch);
}

Graphics::~Graphics() {
  if (painter_->isActive()) painter_->end();
}

void Graphics::DrawString(const QString& text, double x, double y) {
  QFont font = TextFont.isEmpty() ? QFont() : QFont(TextFont);
  font.setBold(Bold);
  // A point is one page unit; the painter's scale makes the rest of the way to the paper.
  const double points = TextSize > 0 ? TextSize : QFont().pointSizeF();
  font.setPointSizeF(points * kUnitsPerInch / printer_->logicalDpiY());
  painter_->setFont(font);
  painter_->setPen(ForeColor);
  painter_->drawText(QPointF(x, y), text);
}

void Graphics::NextPage() { printer_->newPage(); }

std::unique_ptr<Graphics> OpenPrinterDialog(PrintDialogs& dialogs) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!dialogs.ChoosePrinter(*printer)) return nullptr;
  return std::make_unique<Graphics>(std::move(printer));
}

// ---- StyledTextPrinter

StyledTextPrinter::StyledTextPrinter(const TextArea& area, Graphics& g, double width)
    : g_(g), width_(width), layoutDevice_(1, 1, QImage::Format_ARGB32) {
  const int dotsPerMetre = qRound(kUnitsPerInch / kMetresPerInch);
  layoutDevice_.setDotsPerMeterX(dotsPerMetre);
  layoutDevice_.setDotsPerMeterY(dotsPerMetre);

  document_.reset(area.document()->clone());
  document_->documentLayout()->setPaintDevice(&layoutDevice_);
  document_->setDefaultFont(area.document()->defaultFont());
  document_->setUseDesignMetrics(true);  // the advances of the paper, not of a screen's pixels
  document_->setDocumentMargin(0);
  document_->setTextWidth(width_);
  document_->documentLayout()->documentSize();  // lays the whole text out now

  if (document_->isEmpty()) return;
  for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      const double top = layout->position().y() + line.y();
      lines_.push_back({top, top + line.height()});
    }
  }
}

StyledTextPrinter::~StyledTextPrinter() = default;

void StyledTextPrinter::DrawBlock(double left, double top, double height) {
  if (EOF_()) return;
  const double start = lines_[next_].top;
  std::size_t end = next_ + 1;
  while (end < lines_.size() && lines_[end].bottom - start <= height) ++end;
  const double bottom = lines_[end - 1].bottom;

  // The layout leaves out every line outside the context's clip, so the lines of the pages
  // before and after are not even in the print job. A line that only touches the block's edge
  // counts as inside, hence the half unit. The painter's clip is wide so that no glyph of the
  // block loses its overhang.
  const QRectF block(-left, start, width_ + 2 * left, bottom - start);
  QPainter& painter = g_.painter();
  painter.save();
  painter.translate(left, top - start);
  painter.setClipRect(block, Qt::IntersectClip);
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = block.adjusted(0, 0.5, 0, -0.5);
  context.palette.setColor(QPalette::Text, Qt::black);
  document_->documentLayout()->draw(&painter, context);
  painter.restore();
  next_ = end;
}

}  // namespace platform
