#include "platform/text_layout.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QMutex>
#include <QRawFont>
#include <QStringView>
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

// A line taken from a window of the text stands as the whole text would break it when the two
// lines after it also ended this far inside the window: what decides a line (the glyphs up to
// where it overflows, the break rules and the shaping around them) lies before the end of the
// line after next, and the text's end changes nothing further back than this.
constexpr int kWindowMargin = 64;
constexpr size_t kLinesAfter = 2;
// Qt lays a text out in items of at most this many units, and a line is as tall and as deep as
// the items it touches: where another font stands in for some character, a line's measures
// depend on the text up to this far after it.
constexpr int kLongestItem = 4096;

// Whether the font draws every character of the text itself. The last answer is kept: the
// renderer asks it of the same text at every size.
bool drawsEveryCharacter(const QString& text, const QFont& font) {
  struct Answer {
    QString text;  // kept, so that its characters stay where they were
    QString fontKey;
    bool yes = false;
  };
  static QMutex guard;  // the renderer's passes ask from several threads
  const QMutexLocker locked(&guard);
  static Answer last;
  const QString key = font.family() + QString::number(font.weight()) + QString::number(font.style());
  if (last.text.constData() == text.constData() && last.text.size() == text.size() && last.fontKey == key) return last.yes;
  const QRawFont raw = QRawFont::fromFont(font);
  bool yes = raw.isValid();
  if (yes) {
    // Each character once: a long text repeats few of them.
    std::vector<unsigned char> seen(0x10000);
    QString distinct;
    const auto* units = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0, size = text.size(); i < size; ++i) {
      const char16_t unit = units[i];
      if (seen[unit] != 0 && !QChar::isSurrogate(unit)) continue;  // pairs and lone halves go as they are
      seen[unit] = 1;
      distinct += QChar(unit);
    }
    const QList<quint32> glyphs = raw.glyphIndexesForString(distinct);
    yes = std::find(glyphs.begin(), glyphs.end(), 0u) == glyphs.end();
  }
  last = Answer{text, key, yes};
  return yes;
}

// Characters whose direction reaches past a window: with them the text is laid out whole.
bool directionReachesFar(char32_t c) {
  switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
    case QChar::DirB:
    case QChar::DirS:
      return true;
    default:
      return false;
  }
}

// Scripts whose line breaks a dictionary finds over a whole run of words: a window's end would
// move them.
bool breaksByDictionary(char32_t c) {
  switch (QChar::script(c)) {
    case QChar::Script_Thai:
    case QChar::Script_Lao:
    case QChar::Script_Khmer:
    case QChar::Script_Myanmar:
    case QChar::Script_TaiTham:
    case QChar::Script_TaiViet:
    case QChar::Script_NewTaiLue:
      return true;
    default:
      return false;
  }
}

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

// Lines broken one after the other from base on, all to one width, out of a window of the text
// that begins at base.
struct TextLayout::Segment {
  int base = 0;
  double width = 0;
  int window = 0;           // units of the text taken in
  bool whole = false;       // the window reaches the end of the text
  bool exhausted = false;   // the layout has no line left to make
  bool open = true;         // lines can still be made (Qt draws only finished layouts)
  std::unique_ptr<QTextLayout> layout;
  std::vector<int> ends;    // of the lines made, as offsets into the whole text
  size_t handed = 0;        // lines handed out by BreakLine

  int next() const { return handed == 0 ? base : ends[handed - 1]; }
};

TextLayout::TextLayout(int firstWindow) : style_(&defaultStyle_), firstWindow_(std::max(firstWindow, 1)) {}

TextLayout::~TextLayout() = default;

void TextLayout::SetText(const QString& text) {
  text_ = text;
  segments_.clear();
  lines_.clear();
  sharedMetrics_.reset();
}

void TextLayout::SetRunStyle(const TextStyle& style) {
  style_ = &style;
  segments_.clear();
  lines_.clear();
  sharedMetrics_.reset();
  laidOutRevision_ = style.revision_;
}

// Lines broken in an older style no longer stand.
void TextLayout::followStyle() {
  if (laidOutRevision_ == style_->revision_) return;
  segments_.clear();
  lines_.clear();
  sharedMetrics_.reset();
  laidOutRevision_ = style_->revision_;
}

void TextLayout::closeSegments() {
  for (auto& segment : segments_) {
    if (!segment->open) continue;
    segment->layout->endLayout();
    segment->open = false;
  }
}

TextLayout::Segment& TextLayout::openSegment(int base, double width) {
  closeSegments();
  auto segment = std::make_unique<Segment>();
  segment->base = base;
  segment->width = width;
  segments_.push_back(std::move(segment));
  Segment& made = *segments_.back();
  layOut(made, firstWindow_);
  return made;
}

// Whether the lines of a window of this size can be trusted to break as the whole text would.
// Where the direction of the text is not left to right throughout, where a dictionary breaks
// the lines, or where the window holds no letter of any script (leading signs and digits take
// the script of what follows them), the whole rest of the text decides, and it is laid out
// whole.
bool TextLayout::windowCanBeShort(const Segment& segment, int window) const {
  const QStringView rest = QStringView(text_).sliced(segment.base);
  if (rest.isRightToLeft()) return false;
  bool letter = false;
  const QStringView part = rest.first(window);
  for (qsizetype i = 0; i < part.size(); ++i) {
    char32_t c = part[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < part.size() && part[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(part[i], part[i + 1]);
      ++i;
    }
    if (directionReachesFar(c) || breaksByDictionary(c)) return false;
    if (QChar::script(c) > QChar::Script_Common) letter = true;
  }
  return letter;
}

// Lays the segment out anew over a window of this size, and makes again the lines it had.
void TextLayout::layOut(Segment& segment, int window) {
  const int rest = static_cast<int>(text_.size()) - segment.base;
  window = std::min(window, rest);
  if (window < rest && !windowCanBeShort(segment, window)) window = rest;
  const size_t made = segment.ends.size();
  segment.window = window;
  segment.whole = window == rest;
  segment.exhausted = false;
  segment.ends.clear();
  segment.layout = std::make_unique<QTextLayout>(text_.mid(segment.base, window),
                                                 QFont(style_->font(), pointDevice()));
  segment.layout->setTextOption(wrapping());
  segment.layout->beginLayout();
  segment.open = true;
  makeLines(segment, made);
}

void TextLayout::makeLines(Segment& segment, size_t count) {
  while (segment.ends.size() < count && !segment.exhausted) {
    QTextLine line = segment.layout->createLine();
    if (!line.isValid()) {
      segment.exhausted = true;
      break;
    }
    line.setLineWidth(std::max(segment.width, 0.0));
    const int end = segment.base + line.textStart() + line.textLength();
    const int before = segment.ends.empty() ? segment.base : segment.ends.back();
    if (end <= before) {
      segment.exhausted = true;
      break;
    }
    segment.ends.push_back(end);
  }
}

// Makes the segment's next line, taking in more of the text until it stands; false when there
// is no line left.
bool TextLayout::nextLineStands(Segment& segment) {
  for (;;) {
    makeLines(segment, segment.handed + 1 + kLinesAfter);
    if (segment.whole) return segment.handed < segment.ends.size();
    const int windowEnd = segment.base + segment.window;
    if (segment.handed + kLinesAfter < segment.ends.size() &&
        segment.ends[segment.handed + kLinesAfter] <= windowEnd - kWindowMargin &&
        (sharesMetrics() || segment.ends[segment.handed] + kLongestItem <= windowEnd))
      return true;
    layOut(segment, segment.window * 2);
  }
}

int TextLayout::BreakLine(int start, double width) {
  if (start < 0 || start >= text_.size()) return start;
  followStyle();
  Segment* segment = segments_.empty() ? nullptr : segments_.back().get();
  if (segment == nullptr || !segment->open || segment->next() != start || segment->width != width)
    segment = &openSegment(start, width);
  if (!nextLineStands(*segment)) return start;
  const int end = segment->ends[segment->handed];
  lines_.push_back({start, end, segments_.size() - 1, static_cast<int>(segment->handed)});
  segment->handed += 1;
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

QTextLine TextLayout::lineOf(const Line& line) const { return segments_[line.segment]->layout->lineAt(line.index); }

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

bool TextLayout::LinesShareMetrics() {
  followStyle();
  return sharesMetrics();
}

bool TextLayout::sharesMetrics() {
  if (!sharedMetrics_) sharedMetrics_ = drawsEveryCharacter(text_, QFont(style_->font(), pointDevice()));
  return *sharedMetrics_;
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
    // Qt draws only finished layouts; later breaks go on in a new segment.
    closeSegments();
    line = lineOf(*recorded);
  } else {
    own = singleLine(offset, length);
    line = own->lineAt(0);
  }
  if (!line.isValid()) return;
  run.glyphs = line.glyphRuns();
  run.glyphOrigin = QPointF(line.x(), line.y() + line.ascent());
  run.ascent = line.ascent();
  run.descent = line.descent();
  run.width = line.naturalTextWidth();
  context_->DrawTextRun(run);
}

}  // namespace platform
