// The drawing context: a picture with its origin at the bottom-left corner and y growing upward,
// as the program's drawing code counts.
#pragma once

#include <QColor>
#include <QImage>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace platform {

// A rectangle in a context's coordinates: x and y are its bottom-left corner.
struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

/// The rectangle with its bottom-left corner at (x, y).
inline Rect MakeRect(double x, double y, double width, double height) { return {x, y, width, height}; }

// One line of laid-out text on its way into a context.
struct TextRun {
  int offset = 0;  // the stretch of the layout's text, in UTF-16 code units
  int length = 0;
  double x = 0;  // where the baseline starts, in the context's coordinates
  double y = 0;
  double pointSize = 0;
  double ascent = 0;  // the line's extent above and below the baseline, and its advance
  double descent = 0;
  double width = 0;
  QColor color;
  QList<QGlyphRun> glyphs;  // placed with the baseline's start at glyphOrigin
  QPointF glyphOrigin;
};

class GlyphCache;

class DrawingContext {
 public:
  /// A context that draws nowhere, as the context of a window that was never made.
  DrawingContext();
  /// Draws into the picture, which must stay until the context is pointed elsewhere.
  explicit DrawingContext(QImage* target);
  virtual ~DrawingContext();
  DrawingContext(const DrawingContext&) = delete;
  DrawingContext& operator=(const DrawingContext&) = delete;

  /// Every pixel of the rectangle becomes fully transparent.
  void ClearRect(const Rect& rect);
  /// The colour of later fills, components from 0 to 1.
  void SetRGBFillColor(double red, double green, double blue, double alpha);
  void SetRGBStrokeColor(double red, double green, double blue, double alpha);
  /// Paints the rectangle in the fill colour, blended over what is there.
  void FillRect(const Rect& rect);
  /// Finishes what was drawn: the picture is complete.
  void Flush();
  /// Rows of the picture, in pixels from the top, from first to last.
  using RowsDone = std::function<void(int first, int last)>;
  /// The same, telling on this thread, as it paints, which rows are final: each call gives rows
  /// not given before, and all of them together are the whole picture. A window can put those
  /// on the screen while the others are still being painted.
  void Flush(const RowsDone& rowsDone);

  /// Draws one line of text; the text layout hands its lines over here.
  virtual void DrawTextRun(const TextRun& run);

  /// For a screen that shows no transparency: a wash of the whole picture is painted as it
  /// looks over white paper, opaque, and what is drawn on it stays opaque.
  void setWashesOpaque(bool on);
  /// Where anything but a wash of the whole picture was drawn since the last one, in the
  /// picture's coordinates counted from the top: the block of the text's lines (their boxes,
  /// and a glyph's outline where it reaches past them) and the other fills.
  QRegion drawnArea() const;
  /// What the context knows of the picture no longer holds (it was changed from outside).
  void forgetPicture();

  /// For a window's context: Flush takes up what was drawn and leaves the painting of what
  /// was put off (a wash of the whole picture, large glyphs) to the window's own Flush, which
  /// finishes it with Flush(rowsDone) as it shows it, so that both are done in one pass.
  void setFlushesToWindow(bool on) { flushesToWindow_ = on; }
  /// Paints all that was put off, whoever was to paint it.
  void finish();

  /// Points the context at another picture, or none; what is pending is finished first.
  void setTarget(QImage* target);
  /// The part of the picture that changed since the last call, in the picture's coordinates
  /// counted from the top (for the window that shows it).
  QRegion takeChanged();
  /// The same, leaving it to be taken.
  QRegion changedSoFar() const { return changed_; }

 private:
  QPainter* painter();
  void endPainting();
  bool coversPicture(const QRectF& area) const;
  double pictureHeight() const;
  QRectF toPicture(const Rect& rect) const;
  void stageWash();
  void settleWash();
  QRect toPixels(const QRect& area) const;
  QImage rowsOf(uchar* pixels, int first, int last) const;
  void inBands(qint64 pixels, int first, int last, const std::function<void(int first, int last)>& work,
               const RowsDone& rowsDone = nullptr) const;
  void paintPutOff(const RowsDone& rowsDone = nullptr);
  void lostTrack();
  void mark(const QRect& area);
  void keepMarksFew();
  void startsAfresh();

  QImage* target_ = nullptr;
  std::unique_ptr<QPainter> painter_;
  QColor fill_ = Qt::black;
  bool washesOpaque_ = false;
  bool flushesToWindow_ = false;
  std::unique_ptr<GlyphCache> glyphs_;

  // Washing the whole picture in one colour is the common drawing, and the pictures are large:
  // the context remembers that colour and where anything else was drawn on it, and a new wash
  // of the same colour repaints only those places.
  std::optional<QRgb> wash_;          // the whole picture is in this colour but for marks_
  std::vector<QRect> marks_;          // where the picture may differ from wash_
  std::vector<QRect> markedAreas_;    // the same, a rectangle for each drawing
  std::optional<QRgb> pendingWash_;   // a whole-picture wash not yet painted
  QRegion changed_;
  struct StagedWash {
    QRgb pixel = 0;
    std::vector<QRect> areas;  // where it is painted
  };
  std::optional<StagedWash> stagedWash_;
  struct PendingGlyph {
    QImage picture;  // shared with the glyph cache, which may let its own go meanwhile
    QPoint at;
  };
  std::vector<PendingGlyph> pendingGlyphs_;
  QRectF textBlock_;   // the boxes of the lines drawn since the last wash, as one rectangle
  QRegion otherFills_;  // the other fills since then
};

}  // namespace platform
