#include "platform/drawing_context.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/concurrency.h"

namespace platform {

// Glyphs drawn once, kept as small pictures. Qt draws large glyphs from their outlines every
// time, and the overlay's glyphs are large.
class GlyphCache final {
 public:
  struct Glyph {
    QImage picture;
    QPoint offset;  // from the glyph's origin on the baseline to the picture's top-left corner
    QRect ink;      // the outline's extent, from the glyph's origin
  };

  const Glyph* find(const QRawFont& font, quint32 index, QRgb color, double pixelRatio) {
    const Key key{font, index, color, pixelRatio};
    if (Glyph* glyph = cache_.object(key)) return glyph;
    auto glyph = std::make_unique<Glyph>(render(font, index, color, pixelRatio));
    const auto bytes = static_cast<qsizetype>(glyph->picture.sizeInBytes()) + 64;
    const Glyph* kept = glyph.get();
    if (!cache_.insert(key, glyph.release(), bytes)) return nullptr;
    return kept;
  }

 private:
  struct Key {
    QRawFont font;
    quint32 index = 0;
    QRgb color = 0;
    double pixelRatio = 1.0;
    bool operator==(const Key& other) const {
      return index == other.index && color == other.color && pixelRatio == other.pixelRatio && font == other.font;
    }
  };
  friend size_t qHash(const Key& key, size_t seed = 0) {
    return qHashMulti(seed, key.font, key.index, key.color, key.pixelRatio);
  }

  static Glyph render(const QRawFont& font, quint32 index, QRgb color, double pixelRatio) {
    const QRectF ink = font.boundingRect(index);
    // Antialiasing reaches a little past the outline.
    const int margin = 2;
    const QRect area(static_cast<int>(std::floor(ink.left())) - margin,
                     static_cast<int>(std::floor(ink.top())) - margin,
                     static_cast<int>(std::ceil(ink.width())) + 2 * margin + 1,
                     static_cast<int>(std::ceil(ink.height())) + 2 * margin + 1);
    Glyph glyph;
    glyph.offset = area.topLeft();
    glyph.ink = ink.toAlignedRect();
    glyph.picture = QImage(area.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    glyph.picture.setDevicePixelRatio(pixelRatio);
    glyph.picture.fill(Qt::transparent);
    QGlyphRun one;
    one.setRawFont(font);
    one.setGlyphIndexes({index});
    one.setPositions({QPointF(0, 0)});
    QPainter painter(&glyph.picture);
    painter.setPen(QColor::fromRgba(color));
    painter.drawGlyphRun(QPointF(-area.left(), -area.top()), one);
    return glyph;
  }

  QCache<Key, Glyph> cache_{64 * 1024 * 1024};
};

namespace {

// The largest glyphs, in pixels, that Qt's painter keeps drawn by itself.
constexpr double kQtKeptGlyphSize = 64.0;

// A premultiplied pixel of the colour painted over another, as a fill blends it.
QRgb blendOver(const QColor& color, QRgb below) {
  const QRgb above = qPremultiply(color.rgba());
  const int keep = 255 - qAlpha(above);
  auto mix = [keep](int a, int b) { return a + (b * keep + 127) / 255; };
  return qRgba(mix(qRed(above), qRed(below)), mix(qGreen(above), qGreen(below)), mix(qBlue(above), qBlue(below)),
               mix(qAlpha(above), qAlpha(below)));
}

// A premultiplied pixel as it looks over white paper.
QRgb overWhite(QRgb pixel) {
  const int white = 255 - qAlpha(pixel);
  return qRgba(qRed(pixel) + white, qGreen(pixel) + white, qBlue(pixel) + white, 255);
}

}  // namespace

DrawingContext::DrawingContext() : glyphs_(std::make_unique<GlyphCache>()) {}

DrawingContext::DrawingContext(QImage* target) : target_(target), glyphs_(std::make_unique<GlyphCache>()) {}

DrawingContext::~DrawingContext() { finish(); }

void DrawingContext::setTarget(QImage* target) {
  finish();
  target_ = target;
  lostTrack();
}

void DrawingContext::lostTrack() {
  wash_.reset();
  pendingWash_.reset();
  stagedWash_.reset();
  pendingGlyphs_.clear();
  marks_.clear();
  markedAreas_.clear();
  changed_ = QRegion();
  startsAfresh();
}

void DrawingContext::finish() {
  if (target_ != nullptr && !target_->isNull()) settleWash();
  endPainting();
}

void DrawingContext::forgetPicture() {
  finish();
  wash_.reset();
  marks_.clear();
  markedAreas_.clear();
}

void DrawingContext::setWashesOpaque(bool on) { washesOpaque_ = on; }

// A wash of the whole picture: nothing else is drawn on it yet.
void DrawingContext::startsAfresh() {
  textBlock_ = QRectF();
  otherFills_ = QRegion();
}

QRegion DrawingContext::drawnArea() const {
  if (target_ == nullptr) return QRegion();
  const QRect whole(QPoint(0, 0), target_->deviceIndependentSize().toSize());
  QRegion area = otherFills_;
  if (!textBlock_.isEmpty()) area += textBlock_.toAlignedRect();
  return area.intersected(whole);
}

QRegion DrawingContext::takeChanged() {
  QRegion changed = changed_;
  changed_ = QRegion();
  return changed;
}

QPainter* DrawingContext::painter() {
  if (target_ == nullptr || target_->isNull()) return nullptr;
  settleWash();
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(target_);
    painter_->setRenderHint(QPainter::TextAntialiasing);
  }
  return painter_.get();
}

void DrawingContext::endPainting() { painter_.reset(); }

double DrawingContext::pictureHeight() const {
  return target_ != nullptr ? target_->deviceIndependentSize().height() : 0.0;
}

// Qt counts y downward from the top edge.
QRectF DrawingContext::toPicture(const Rect& rect) const {
  return QRectF(rect.x, pictureHeight() - rect.y - rect.height, rect.width, rect.height);
}

bool DrawingContext::coversPicture(const QRectF& area) const {
  return target_ != nullptr && area.contains(QRectF(QPointF(0, 0), target_->deviceIndependentSize()));
}

// The picture's rows from first to last (pixels), as an image of their own over the same
// memory; pixels is the picture's memory, taken once on the drawing's own thread.
QImage DrawingContext::rowsOf(uchar* pixels, int first, int last) const {
  QImage rows(pixels + qsizetype(first) * target_->bytesPerLine(), target_->width(), last - first + 1,
              target_->bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
  rows.setDevicePixelRatio(target_->devicePixelRatio());
  return rows;
}

// Runs the work on bands of the picture's rows from first to last, side by side when there is
// enough of it to be worth the threads: each band is painted by one of them, so none paints a
// pixel of another's. Bands only where a point is a pixel, so that a band's edges fall between
// rows; more bands than threads, so that a thread that comes late finds its share done.
// With rowsDone, tells on this thread which rows are done as the bands from the first on are.
void DrawingContext::inBands(qint64 pixels, int first, int last, const std::function<void(int first, int last)>& work,
                             const RowsDone& rowsDone) const {
  const int rows = last - first + 1;
  if (rows <= 0) return;
  // A thread for so many pixels: waking one costs about what painting these does.
  constexpr qint64 kPixelsPerThread = 512 * 1024;
  const int threads = target_->devicePixelRatio() != 1.0 ? 1 : static_cast<int>(std::clamp<qint64>(pixels / kPixelsPerThread, 1, JobsAtOnce()));
  const int bands = threads == 1 ? 1 : std::min(4 * threads, rows);
  const auto band = [&](int band, bool) { work(first + rows * band / bands, first + rows * (band + 1) / bands - 1); };
  if (!rowsDone) {
    ShareOut(bands, threads, band);
    return;
  }
  int told = first;
  ShareOutInOrder(bands, threads, band, [&](int bandsDone) {
    const int upTo = first + rows * bandsDone / bands - 1;
    if (upTo >= told) rowsDone(told, upTo);
    told = upTo + 1;
  });
}

// In pixels, within the picture.
QRect DrawingContext::toPixels(const QRect& area) const {
  const double ratio = target_->devicePixelRatio();
  return QRect(static_cast<int>(std::floor(area.left() * ratio)), static_cast<int>(std::floor(area.top() * ratio)),
               static_cast<int>(std::ceil(area.width() * ratio)), static_cast<int>(std::ceil(area.height() * ratio)))
      .intersected(target_->rect());
}

// Paints what was put off: the wash over the places it is asked for, then the glyphs, in the
// order they came, band by band.
// With rowsDone, tells which rows are final: first those that nothing put off reaches, then the
// others band by band as they are painted.
void DrawingContext::paintPutOff(const RowsDone& rowsDone) {
  const int height = target_->height();
  if (!stagedWash_ && pendingGlyphs_.empty()) {
    if (rowsDone && height > 0) rowsDone(0, height - 1);
    return;
  }
  endPainting();
  std::vector<QRect> washed;
  qint64 count = 0;
  QRect rows;  // of the picture, that there is work on
  if (stagedWash_) {
    for (const QRect& area : stagedWash_->areas) {
      const QRect pixels = toPixels(area);
      if (pixels.isEmpty()) continue;
      washed.push_back(pixels);
      count += qint64(pixels.width()) * pixels.height();
      rows |= pixels;
    }
  }
  const double ratio = target_->devicePixelRatio();
  for (const PendingGlyph& glyph : pendingGlyphs_) {
    count += qint64(glyph.picture.width()) * glyph.picture.height();
    rows |= toPixels(QRect(glyph.at, glyph.picture.deviceIndependentSize().toSize()));
  }
  rows = rows.intersected(target_->rect());
  if (rowsDone) {
    if (rows.isEmpty()) {
      if (height > 0) rowsDone(0, height - 1);
    } else {
      if (rows.top() > 0) rowsDone(0, rows.top() - 1);
      if (rows.bottom() < height - 1) rowsDone(rows.bottom() + 1, height - 1);
    }
  }
  const QRgb pixel = stagedWash_ ? stagedWash_->pixel : 0;
  uchar* memory = target_->bits();
  const qsizetype bytesPerLine = target_->bytesPerLine();
  inBands(count, rows.top(), rows.bottom(), [&](int first, int last) {
    const QRect band(0, first, target_->width(), last - first + 1);
    for (const QRect& pixels : washed) {
      const QRect part = pixels.intersected(band);
      if (part.isEmpty()) continue;
      QImage wrapped(memory + part.top() * bytesPerLine + part.left() * 4, part.width(), part.height(), bytesPerLine,
                     QImage::Format_ARGB32_Premultiplied);
      wrapped.fill(pixel);
    }
    if (pendingGlyphs_.empty()) return;
    QImage rows = rowsOf(memory, first, last);
    const double top = first / ratio;
    const QRectF inPoints(0, top, rows.deviceIndependentSize().width(), rows.deviceIndependentSize().height());
    QPainter painter(&rows);
    for (const PendingGlyph& glyph : pendingGlyphs_) {
      const QRectF placed(glyph.at, glyph.picture.deviceIndependentSize());
      if (!placed.intersects(inPoints)) continue;
      painter.drawImage(QPointF(glyph.at.x(), glyph.at.y() - top), glyph.picture);
    }
  }, rowsDone);
  stagedWash_.reset();
  pendingGlyphs_.clear();
}

// Takes up a wash that was asked for, to be painted with what follows it, repainting only what
// differs when the colour is the same.
void DrawingContext::stageWash() {
  if (!pendingWash_) return;
  const QRgb pixel = washesOpaque_ ? overWhite(*pendingWash_) : *pendingWash_;
  pendingWash_.reset();
  endPainting();
  paintPutOff();  // what came before it
  const QRect whole(QPoint(0, 0), target_->deviceIndependentSize().toSize());
  if (wash_ == pixel) {
    stagedWash_ = StagedWash{pixel, std::move(marks_)};
    for (const QRect& area : markedAreas_) changed_ += area;
  } else {
    stagedWash_ = StagedWash{pixel, {whole}};
    changed_ = QRegion(whole);
  }
  wash_ = pixel;
  marks_.clear();
  markedAreas_.clear();
}

// Paints a wash that was asked for, and all that was put off.
void DrawingContext::settleWash() {
  stageWash();
  paintPutOff();
}

void DrawingContext::ClearRect(const Rect& rect) {
  if (target_ == nullptr || target_->isNull()) return;
  const QRectF area = toPicture(rect);
  if (coversPicture(area)) {
    endPainting();
    pendingWash_ = qRgba(0, 0, 0, 0);
    startsAfresh();
    return;
  }
  QPainter* p = painter();
  p->setCompositionMode(QPainter::CompositionMode_Source);
  p->fillRect(area, Qt::transparent);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  mark(area.toAlignedRect());
  otherFills_ += area.toAlignedRect();
}

void DrawingContext::SetRGBFillColor(double red, double green, double blue, double alpha) {
  fill_ = QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                           static_cast<float>(alpha));
}

// Nothing is stroked: the colour is taken and has no use.
void DrawingContext::SetRGBStrokeColor(double, double, double, double) {}

void DrawingContext::FillRect(const Rect& rect) {
  if (target_ == nullptr || target_->isNull()) return;
  const QRectF area = toPicture(rect);
  if (coversPicture(area) && pendingWash_) {
    pendingWash_ = blendOver(fill_, *pendingWash_);
    return;
  }
  QPainter* p = painter();
  p->fillRect(area, fill_);
  if (coversPicture(area)) {
    wash_.reset();  // blended over a picture whose every pixel is not known
    marks_.clear();
    markedAreas_.clear();
    changed_ = QRegion(area.toAlignedRect());
    startsAfresh();
  } else {
    mark(area.toAlignedRect());
    otherFills_ += area.toAlignedRect();
  }
}

void DrawingContext::Flush() {
  if (!flushesToWindow_) {
    finish();
    return;
  }
  if (target_ != nullptr && !target_->isNull()) stageWash();
  endPainting();
}

void DrawingContext::Flush(const RowsDone& rowsDone) {
  if (target_ == nullptr || target_->isNull()) {
    endPainting();
    return;
  }
  stageWash();
  endPainting();  // what the painter drew is in the picture
  paintPutOff(rowsDone);
}

void DrawingContext::DrawTextRun(const TextRun& run) {
  if (target_ == nullptr || target_->isNull()) return;
  stageWash();
  const double ratio = target_->devicePixelRatio();
  const QPointF baseline = QPointF(run.x, pictureHeight() - run.y) - run.glyphOrigin;
  const QRgb color = run.color.rgba();
  QRect inked;
  QRect outlines;  // of the glyphs themselves, without the room kept for their antialiasing
  for (const QGlyphRun& glyphRun : run.glyphs) {
    const QRawFont font = glyphRun.rawFont();
    const QList<quint32> indexes = glyphRun.glyphIndexes();
    const QList<QPointF> positions = glyphRun.positions();
    // Qt keeps glyphs up to this size drawn already and draws a line of them at once.
    const bool qtKeepsThem = font.pixelSize() * ratio <= kQtKeptGlyphSize;
    if (qtKeepsThem) {
      QPainter* p = painter();
      p->setPen(run.color);
      p->drawGlyphRun(baseline, glyphRun);
    }
    for (qsizetype i = 0; i < indexes.size(); ++i) {
      const QPointF origin = baseline + positions[i];
      const GlyphCache::Glyph* glyph = qtKeepsThem ? nullptr : glyphs_->find(font, indexes[i], color, ratio);
      if (glyph == nullptr) {
        if (!qtKeepsThem) {
          // Too large to keep: drawn from its outline, after those drawn before it.
          QGlyphRun one;
          one.setRawFont(font);
          one.setGlyphIndexes({indexes[i]});
          one.setPositions({QPointF(0, 0)});
          QPainter* p = painter();
          p->setPen(run.color);
          p->drawGlyphRun(origin, one);
        }
        const QRect outline = font.boundingRect(indexes[i]).translated(origin).toAlignedRect();
        // Antialiasing reaches a little past the outline.
        const QRect ink = outline.adjusted(-2, -2, 2, 2);
        marks_.push_back(ink);
        inked |= ink;
        outlines |= outline;
        continue;
      }
      const QPoint at(static_cast<int>(std::lround(origin.x())) + glyph->offset.x(),
                      static_cast<int>(std::lround(origin.y())) + glyph->offset.y());
      // Drawn with the others at the end, side by side: a line of large glyphs is much to blend.
      endPainting();
      pendingGlyphs_.push_back({glyph->picture, at});
      const QRect placed(at, glyph->picture.deviceIndependentSize().toSize());
      marks_.push_back(placed);
      inked |= placed;
      outlines |= glyph->ink.translated(at - glyph->offset);
    }
  }
  if (!inked.isEmpty()) {
    markedAreas_.push_back(inked);
    changed_ += inked;
  }
  // The line's box, counted from the top, and any of its glyphs that reaches past it.
  QRectF box(run.x, pictureHeight() - run.y - run.ascent, run.width, run.ascent + run.descent);
  if (!outlines.isEmpty()) box = box.isEmpty() ? QRectF(outlines) : box.united(QRectF(outlines));
  if (!box.isEmpty()) textBlock_ = textBlock_.isEmpty() ? box : textBlock_.united(box);
  keepMarksFew();
}

void DrawingContext::mark(const QRect& area) {
  marks_.push_back(area);
  markedAreas_.push_back(area);
  changed_ += area;
  keepMarksFew();
}

// Drawn on for long without a wash, the picture is simply repainted whole at the next one.
void DrawingContext::keepMarksFew() {
  constexpr size_t kMostMarks = 20000;
  if (marks_.size() <= kMostMarks && markedAreas_.size() <= kMostMarks) return;
  wash_.reset();
  marks_.clear();
  markedAreas_.clear();
}

}  // namespace platform
