#include "platform/text_layout.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

#include "platform/drawing_context.h"

namespace platform {
namespace {

// Sizes are in the drawing's own units: lay out as on a device of 72 dots per inch, where a
// point is one unit, whatever the screen's resolution. This also makes layouts repeatable.
const QPaintDevice* pointDevice() {
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = 2835;  // 72 dots per inch
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
  }();
  return &device;
}

QTextOption wrapping() {
  QTextOption option;
  // A word longer than the line is broken too, so that no line is wider than asked.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  return option;
}

constexpr double kSmallestSize = 1.0;

}  // namespace

// ---- TextStyle

void TextStyle::SetTextColor(const QColor& color) {
  color_ = color;
  ++revision_;
}

void TextStyle::SetBold(bool on) {
  bold_ = on;
  ++revision_;
}

void TextStyle::SetSize(double points) {
  size_ = points;
  ++revision_;
}

QFont TextStyle::font() const {
  QFont font = QGuiApplication::font();
  font.setBold(bold_);
  font.setPointSizeF(std::max(size_, kSmallestSize));
  return font;
}

// ---- TextLayout

// A run of lines broken one after the other, from base on.
struct TextLayout::Segment {
  int base = 0;
  int end = 0;
  bool open = true;
  QTextLayout layout;
};

TextLayout::TextLayout() : style_(&defaultStyle_) {}

TextLayout::~TextLayout() = default;

void TextLayout::SetText(const QString& text) {
  text_ = text;
  segments_.clear();
  lines_.clear();
}

void TextLayout::SetRunStyle(const TextStyle& style) {
  style_ = &style;
  segments_.clear();
  lines_.clear();
  laidOutRevision_ = style.revision_;
}

// Lines broken in an older style no longer stand.
void TextLayout::followStyle() {
  if (laidOutRevision_ == style_->revision_) return;
  segments_.clear();
  lines_.clear();
  laidOutRevision_ = style_->revision_;
}

TextLayout::Segment& TextLayout::openSegment(int base) {
  if (!segments_.empty() && segments_.back()->open) {
    segments_.back()->layout.endLayout();
    segments_.back()->open = false;
  }
  auto segment = std::make_unique<Segment>();
  segment->base = base;
  segment->end = base;
  segment->layout.setText(text_.mid(base));
  segment->layout.setFont(QFont(style_->font(), pointDevice()));
  segment->layout.setTextOption(wrapping());
  segment->layout.beginLayout();
  segments_.push_back(std::move(segment));
  return *segments_.back();
}

int TextLayout::BreakLine(int start, double width) {
  if (start < 0 || start >= text_.size()) return start;
  followStyle();
  Segment* segment = segments_.empty() ? nullptr : segments_.back().get();
  if (segment == nullptr || !segment->open || segment->end != start) segment = &openSegment(start);
  QTextLine line = segment->layout.createLine();
  if (!line.isValid()) return start;
  line.setLineWidth(std::max(width, 0.0));
  const int end = segment->base + line.textStart() + line.textLength();
  if (end <= start) return start;
  segment->end = end;
  lines_.push_back({start, end, segments_.size() - 1, line.lineNumber()});
  return end;
}

void TextLayout::clampRange(int& offset, int& length) const {
  offset = std::clamp(offset, 0, static_cast<int>(text_.size()));
  length = std::clamp(length, 0, static_cast<int>(text_.size()) - offset);
}

const TextLayout::Line* TextLayout::findLine(int offset, int length) const {
  for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
    if (it->start == offset && it->end - it->start == length) return &*it;
  return nullptr;
}

QTextLine TextLayout::lineOf(const Line& line) const { return segments_[line.segment]->layout.lineAt(line.index); }

// A stretch that is not a recorded line is laid out by itself, unbroken.
std::unique_ptr<QTextLayout> TextLayout::singleLine(int offset, int length) const {
  auto layout = std::make_unique<QTextLayout>(text_.mid(offset, length), QFont(style_->font(), pointDevice()));
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout->setTextOption(option);
  layout->beginLayout();
  QTextLine line = layout->createLine();
  if (line.isValid()) line.setNumColumns(length);
  layout->endLayout();
  return layout;
}

void TextLayout::MeasureText(int offset, int length, double& before, double& after, double& ascent,
                             double& descent) {
  followStyle();
  clampRange(offset, length);
  before = 0.0;
  if (const Line* recorded = findLine(offset, length)) {
    const QTextLine line = lineOf(*recorded);
    after = line.naturalTextWidth();
    ascent = line.ascent();
    descent = line.descent();
    return;
  }
  const std::unique_ptr<QTextLayout> layout = singleLine(offset, length);
  const QTextLine line = layout->lineAt(0);
  after = line.isValid() ? line.naturalTextWidth() : 0.0;
  ascent = line.isValid() ? line.ascent() : 0.0;
  descent = line.isValid() ? line.descent() : 0.0;
}

void TextLayout::SetContext(DrawingContext& context) { context_ = &context; }

void TextLayout::DrawText(int offset, int length, double x, double y) {
  if (context_ == nullptr) return;
  followStyle();
  clampRange(offset, length);
  TextRun run;
  run.offset = offset;
  run.length = length;
  run.x = x;
  run.y = y;
  run.pointSize = std::max(style_->Size(), kSmallestSize);
  run.color = style_->TextColor();

  std::unique_ptr<QTextLayout> own;
  QTextLine line;
  if (const Line* recorded = findLine(offset, length)) {
    Segment& segment = *segments_[recorded->segment];
    if (segment.open) {
      // Qt draws only finished layouts; later breaks go on in a new segment.
      segment.layout.endLayout();
      segment.open = false;
    }
    line = lineOf(*recorded);
  } else {
    own = singleLine(offset, length);
    line = own->lineAt(0);
  }
  if (!line.isValid()) return;
  run.glyphs = line.glyphRuns();
  run.glyphOrigin = QPointF(line.x(), line.y() + line.ascent());
  context_->DrawTextRun(run);
}

}  // namespace platform
