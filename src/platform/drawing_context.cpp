#include "platform/drawing_context.h"

#include <QImage>
#include <QPainter>

namespace platform {

DrawingContext::DrawingContext() = default;

DrawingContext::DrawingContext(QImage* target) : target_(target) {}

DrawingContext::~DrawingContext() { Flush(); }

void DrawingContext::setTarget(QImage* target) {
  Flush();
  target_ = target;
}

QPainter* DrawingContext::painter() {
  if (target_ == nullptr || target_->isNull()) return nullptr;
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(target_);
    painter_->setRenderHint(QPainter::TextAntialiasing);
  }
  return painter_.get();
}

double DrawingContext::pictureHeight() const {
  return target_ != nullptr ? target_->deviceIndependentSize().height() : 0.0;
}

// Qt counts y downward from the top edge.
QRectF DrawingContext::toPicture(const Rect& rect) const {
  return QRectF(rect.x, pictureHeight() - rect.y - rect.height, rect.width, rect.height);
}

void DrawingContext::ClearRect(const Rect& rect) {
  QPainter* p = painter();
  if (p == nullptr) return;
  p->setCompositionMode(QPainter::CompositionMode_Source);
  p->fillRect(toPicture(rect), Qt::transparent);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void DrawingContext::SetRGBFillColor(double red, double green, double blue, double alpha) {
  fill_ = QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                           static_cast<float>(alpha));
}

void DrawingContext::SetRGBStrokeColor(double red, double green, double blue, double alpha) {
  stroke_ = QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                             static_cast<float>(alpha));
}

void DrawingContext::FillRect(const Rect& rect) {
  QPainter* p = painter();
  if (p == nullptr) return;
  p->fillRect(toPicture(rect), fill_);
}

void DrawingContext::Flush() { painter_.reset(); }

void DrawingContext::DrawTextRun(const TextRun& run) {
  QPainter* p = painter();
  if (p == nullptr) return;
  p->setPen(run.color);
  const QPointF baseline(run.x, pictureHeight() - run.y);
  for (const QGlyphRun& glyphs : run.glyphs) p->drawGlyphRun(baseline - run.glyphOrigin, glyphs);
}

}  // namespace platform
