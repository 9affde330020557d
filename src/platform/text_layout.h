// Text layout: bold or plain text at a size, broken into lines of a width, measured and drawn
// line by line into a drawing context.
#pragma once

#include <QColor>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QFont;
class QTextLayout;
class QTextLine;

namespace platform {

class DrawingContext;

// The look of a run of text: colour, weight and size; the family is the default font's.
class TextStyle final {
 public:
  void SetTextColor(const QColor& color);
  void SetBold(bool on);
  /// The size in points, one point being one unit of the drawing context (below 1, 1).
  void SetSize(double points);

  QColor TextColor() const { return color_; }
  bool Bold() const { return bold_; }
  double Size() const { return size_; }

 private:
  friend class TextLayout;
  QFont font() const;

  QColor color_ = Qt::black;
  bool bold_ = false;
  double size_ = 12.0;
  unsigned revision_ = 0;  // changes with every setting, so layouts notice
};

// A text laid out in one style. Offsets and lengths count the text's UTF-16 code units.
//
// Lines are broken as if the whole text were laid out from where breaking began, but only as
// much of the text is taken in as the lines asked for need: a line of a long text costs what
// its neighbourhood costs, not what the text does.
class TextLayout final {
 public:
  /// How many units of the text the layout takes in at first; it takes in more as the lines
  /// need them.
  static constexpr int kFirstWindow = 2048;

  explicit TextLayout(int firstWindow = kFirstWindow);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  /// The whole text, replacing any earlier one.
  void SetText(const QString& text);
  /// The style of the whole text; the layout follows later changes of it, so it must stay.
  void SetRunStyle(const TextStyle& style);

  /// Breaks the line that begins at start, no wider than width where the text allows it, and
  /// records it; returns the offset where it ends (start itself when there is nothing to break).
  int BreakLine(int start, double width);
  /// The extent of a stretch of text laid out as one line: before and after, where it begins and
  /// ends from the line's origin; ascent and descent, its distances above and below the baseline.
  void MeasureText(int offset, int length, double& before, double& after, double& ascent, double& descent);
  /// Whether every line of the text, however it is broken, has the same ascent and descent:
  /// so when the style's own font draws every character of it (no other font stands in).
  bool LinesShareMetrics();

  /// The context that DrawText draws into; it must stay while the layout draws.
  void SetContext(DrawingContext& context);
  /// Draws the stretch of text as one line whose baseline starts at (x, y) in the context.
  void DrawText(int offset, int length, double x, double y);

 private:
  struct Segment;
  struct Line {
    int start = 0;
    int end = 0;
    size_t segment = 0;
    int index = 0;
  };

  void followStyle();
  Segment& openSegment(int base, double width);
  void layOut(Segment& segment, int window);
  void makeLines(Segment& segment, size_t count);
  bool nextLineStands(Segment& segment);
  bool windowCanBeShort(const Segment& segment, int window) const;
  bool sharesMetrics();
  void closeSegments();
  const Line* findLine(int offset, int length) const;
  QTextLine lineOf(const Line& line) const;
  std::unique_ptr<QTextLayout> singleLine(int offset, int length) const;
  void clampRange(int& offset, int& length) const;

  QString text_;
  const TextStyle* style_ = nullptr;
  TextStyle defaultStyle_;
  unsigned laidOutRevision_ = 0;
  int firstWindow_ = kFirstWindow;
  std::vector<std::unique_ptr<Segment>> segments_;
  std::vector<Line> lines_;
  DrawingContext* context_ = nullptr;
  std::optional<bool> sharedMetrics_;  // for the text and style as they are
};

}  // namespace platform
