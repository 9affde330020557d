// The overlay's text on a small overlay (320 x 200) for any text: the line breaker makes progress
// at every break or stops, its lines cover the text without a gap or a pair of UTF-16 units cut in
// two, a layout that takes the text in a few units at a time breaks and measures the same lines
// as one that takes it in whole, and the renderer draws whole lines one after the other from the
// text's start, within it.
//
// Input: one byte for the size factor (1 to 4), one byte of flags (bit 0: the text is raw UTF-16,
// lone surrogates and all, rather than UTF-8), four bytes that pick a stretch to measure and draw
// by itself, then the text, at most 2,000 UTF-16 units so that each input stays quick.
#include <QImage>
#include <cstring>
#include <vector>

#include "drill/module1.h"
#include "drill/draw_code.h"
#include "drill/drill_overlay.h"
#include "fuzz_support.h"
#include "platform/drawing_context.h"
#include "platform/text_functions.h"
#include "platform/text_layout.h"
#include "support/recording_context.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr qsizetype kLongestText = 1000;


bool splitsAPair(const QString& text, int at) {
  return at > 0 && at < text.size() && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate();
}

struct Line {
  int end = 0;
  double after = 0, ascent = 0, descent = 0;
  bool operator==(const Line& other) const {
    return end == other.end && after == other.after && ascent == other.ascent && descent == other.descent;
  }
};

// The breaker alone, at the renderer's first size and line width: the lines it gives, from a
// layout that takes in this many units of the text at first.
std::vector<Line> linesOf(const QString& text, double points, int firstWindow) {
  platform::TextStyle style;
  style.SetBold(true);
  style.SetSize(points);
  platform::TextLayout layout(firstWindow);
  layout.SetText(text);
  layout.SetRunStyle(style);
  std::vector<Line> lines;
  int start = 0;
  while (start < text.size()) {
    const int end = layout.BreakLine(start, kWidth - 20.0);
    fuzz::check(end == start || (end > start && end <= text.size()), "a break makes progress within the text, or stops");
    if (end == start) break;
    fuzz::check(!splitsAPair(text, end), "a break never cuts a pair of UTF-16 units in two");
    Line line{end};
    double before = 0;
    layout.MeasureText(start, end - start, before, line.after, line.ascent, line.descent);
    lines.push_back(line);
    start = end;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::startApplication(argc, argv);
  // The drill state of the run, made after the application object and so gone before it, with
  // its overlay window.
  static Module1 module1;
  module1.w = std::make_unique<MyOverlayWindowMBS>();
  fuzz::check(module1.w->Create(0, 0, kWidth, kHeight) == 0, "the overlay is made");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  const int scale = 1 + data[0] % 4;
  const bool utf16 = (data[1] & 1) != 0;
  const int pickOffset = static_cast<std::int16_t>(data[2] | data[3] << 8);
  const int pickLength = static_cast<std::int16_t>(data[4] | data[5] << 8);
  QString text;
  if (utf16) {
    std::vector<char16_t> units(std::min<std::size_t>((size - 6) / 2, kLongestText));
    if (!units.empty()) std::memcpy(units.data(), data + 6, units.size() * 2);
    text = QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
  } else {
    text = QString::fromUtf8(reinterpret_cast<const char*>(data + 6), static_cast<qsizetype>(size - 6));
    text.truncate(kLongestText);
  }

  const std::vector<Line> lines = linesOf(text, 20.0 * scale, platform::TextLayout::kFirstWindow);
  if (!text.isEmpty()) fuzz::check(!lines.empty() && lines.back().end == text.size(), "the lines cover the whole text");
  fuzz::check(linesOf(text, 20.0 * scale, 8) == lines, "a layout taking the text in bit by bit breaks the same lines");

  Module1::get().Scale = scale;
  Module1::get().TheText = text;
  QImage picture(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  RecordingContext context(&picture);
  DrawCode::Draw(context, kWidth, kHeight);
  int next = 0;
  for (const platform::TextRun& run : context.runs) {
    fuzz::check(run.offset == next, "each drawn line starts where the one before ended, the first at the start");
    fuzz::check(run.length > 0 && run.offset + run.length <= text.size(), "a drawn line lies within the text");
    fuzz::check(!splitsAPair(text, run.offset + run.length), "a drawn line never ends inside a pair of units");
    next = run.offset + run.length;
  }
  if (text.isEmpty()) fuzz::check(context.runs.empty(), "an empty text draws no line");

  // Any stretch, even one outside the text, is measured and drawn without reading outside it.
  platform::TextStyle style;
  style.SetBold(true);
  style.SetSize(10.0 * scale);
  platform::TextLayout layout;
  layout.SetText(text);
  layout.SetRunStyle(style);
  double before = 0, after = 0, ascent = 0, descent = 0;
  layout.MeasureText(pickOffset, pickLength, before, after, ascent, descent);
  fuzz::check(after >= 0 && ascent >= 0 && descent >= 0, "a measure is never negative");
  layout.SetContext(context);
  const std::size_t drawn = context.runs.size();
  layout.DrawText(pickOffset, pickLength, 10, 100);
  for (std::size_t i = drawn; i < context.runs.size(); ++i) {
    const platform::TextRun& run = context.runs[i];
    fuzz::check(run.offset >= 0 && run.length >= 0 && run.offset + run.length <= text.size(),
                "a stretch is drawn within the text");
  }
  return 0;
}
