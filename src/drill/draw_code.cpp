#include "drill/draw_code.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "drill/drill_overlay.h"
#include "drill/module1.h"
#include "platform/concurrency.h"
#include "platform/drawing_context.h"
#include "platform/text_functions.h"
#include "platform/text_layout.h"

namespace DrawCode {
namespace {

struct RGBA {
  double red;
  double green;
  double blue;
  double alpha;
};

// A translucent light yellow over the whole window, the text in black on it.
constexpr RGBA kBackground{247.0 / 255.0, 230.0 / 255.0, 84.0 / 255.0, 0.4};
constexpr RGBA kTextColor{0.0, 0.0, 0.0, 1.0};

constexpr std::int32_t kFirstSizeStep = 20;
constexpr std::int32_t kSmallestSizeStep = 10;
constexpr std::int32_t kLeftMargin = 20;
constexpr double kFittingShare = 0.8;

// Washes the whole window, whatever it showed before.
void paintBackground() {
  Module1& module1 = Module1::get();
  const platform::Rect whole = platform::MakeRect(0, 0, module1.w->Width(), module1.w->Height());
  module1.CT = &module1.w->Context();
  module1.CT->ClearRect(whole);
  module1.CT->SetRGBFillColor(kBackground.red, kBackground.green, kBackground.blue, kBackground.alpha);
  module1.CT->FillRect(whole);
  module1.CT->Flush();
}

// The lines of one pass; index 0 of each list holds a 0 that is never read.
struct Lines {
  std::vector<std::int32_t> ends{0};
  std::vector<std::int32_t> heights{0};
  std::vector<std::int32_t> slacks{0};
  std::int32_t count = 0;
};

// How many lines settle a pass once the first line's height is known: with this many, the text
// is too tall for the window at this size, and at the smallest size the lines drawn are fewer.
// Breaking the rest of the text could change neither.
std::int32_t linesThatSettle(std::int32_t h1, std::int32_t height) {
  if (h1 <= 0) return std::numeric_limits<std::int32_t>::max();
  const std::int32_t bound = platform::toWhole(kFittingShare * height);
  const auto fitting = static_cast<std::int32_t>(std::floor(kFittingShare * height / h1));
  return std::max(fitting, bound / h1) + 1;
}

// One fitting pass: the text laid out afresh at a size step and broken into lines from its
// start. The style is the text's style at this pass's size.
struct Pass {
  std::int32_t sizeStep = 0;
  std::unique_ptr<platform::TextStyle> style;
  std::unique_ptr<platform::TextLayout> layout;  // follows style; it goes before it
  Lines lines;
  double descent = 0.0;  // of the pass's latest measurement
};

Pass layOut(const QString& text, std::int32_t sizeStep, std::int32_t width, std::int32_t windowHeight) {
  Pass pass;
  pass.sizeStep = sizeStep;
  pass.style = std::make_unique<platform::TextStyle>();
  pass.style->SetTextColor(QColor::fromRgbF(kTextColor.red, kTextColor.green, kTextColor.blue));
  pass.style->SetBold(true);
  pass.layout = std::make_unique<platform::TextLayout>();
  pass.layout->SetText(text);
  pass.layout->SetRunStyle(*pass.style);
  const std::int32_t lineWidth = width - kLeftMargin;
  pass.style->SetSize(static_cast<double>(sizeStep * Module1::get().Scale));

  // The lines past those that settle the pass need not be broken: but the smallest size draws
  // with the descent of the text's last line, which any line has only when all share it.
  const auto textLength = static_cast<std::int32_t>(text.size());
  const bool lastStep = sizeStep == kSmallestSizeStep;
  std::int32_t settling = std::numeric_limits<std::int32_t>::max();
  Lines& lines = pass.lines;
  std::int32_t start = 0;
  while (start < textLength) {
    const std::int32_t end = pass.layout->BreakLine(start, static_cast<double>(lineWidth));
    if (end == start) break;  // no progress: the lines so far stand
    double before = 0.0;
    double after = 0.0;
    double ascent = 0.0;
    pass.layout->MeasureText(start, end - start, before, after, ascent, pass.descent);
    lines.ends.push_back(end);
    lines.heights.push_back(platform::toWhole(ascent + pass.descent));
    lines.slacks.push_back(platform::toWhole(lineWidth - after));
    start = end;
    lines.count += 1;
    if (lines.count == 1) settling = linesThatSettle(lines.heights[1], windowHeight);
    if (lines.count >= settling && start < textLength && (!lastStep || pass.layout->LinesShareMetrics())) break;
  }
  return pass;
}

bool fits(const Pass& pass, std::int32_t windowHeight) {
  return pass.lines.count > 0 && pass.lines.heights[1] * pass.lines.count <= kFittingShare * windowHeight;
}

// A text longer than this never fits at the first size step on any screen: its passes are all
// laid out side by side at once.
constexpr qsizetype kLongText = 1000;

// The passes from the first size step down, until one fits or the smallest has been tried.
// When the first does not fit, the smaller ones are laid out side by side, each as it would be
// in its turn, and the first of them that fits counts. The drawing takes its glyphs from this
// thread's fonts: a pass laid out on another thread is laid out once more here.
Pass passThatCounts(const QString& text, std::int32_t width, std::int32_t windowHeight) {
  std::int32_t largest = kFirstSizeStep;
  if (text.size() <= kLongText) {
    Pass first = layOut(text, kFirstSizeStep, width, windowHeight);
    if (first.lines.count == 0 || fits(first, windowHeight)) return first;
    largest -= 1;
  }
  // The smallest first: this thread takes it, and a long text mostly ends there.
  const auto count = static_cast<size_t>(largest - kSmallestSizeStep + 1);
  std::vector<Pass> passes(count);
  std::vector<char> madeHere(count, 0);
  platform::ShareOut(static_cast<int>(count), [&](int i, bool here) {
    passes[static_cast<size_t>(i)] = layOut(text, kSmallestSizeStep + i, width, windowHeight);
    madeHere[static_cast<size_t>(i)] = here ? 1 : 0;
  });
  for (size_t i = count; i-- > 0;) {
    Pass& pass = passes[i];
    if (pass.lines.count == 0 || fits(pass, windowHeight) || pass.sizeStep == kSmallestSizeStep)
      return madeHere[i] != 0 ? std::move(pass) : layOut(text, pass.sizeStep, width, windowHeight);
  }
  return Pass{};  // not reached: the smallest step ends the passes
}

}  // namespace

// The height given is the window's; the window's own Height is what counts.
void Draw(platform::DrawingContext& context, std::int32_t width, [[maybe_unused]] std::int32_t height) {
  const std::int32_t windowHeight = Module1::get().w->Height();

  paintBackground();

  context.SetRGBFillColor(kTextColor.red, kTextColor.green, kTextColor.blue, kTextColor.alpha);
  context.SetRGBStrokeColor(kTextColor.red, kTextColor.green, kTextColor.blue, kTextColor.alpha);

  // A QString holds UTF-16 already: the layout's offsets count its code units.
  const QString text = Module1::get().TheText;
  Pass pass = passThatCounts(text, width, windowHeight);
  const Lines& lines = pass.lines;
  std::int32_t n = lines.count;
  if (n == 0) return;  // nothing to show: the bare background
  const std::int32_t h1 = lines.heights[1];
  if (!fits(pass, windowHeight)) {
    // Too tall even at the smallest size: the first lines that fit into the bound.
    const std::int32_t bound = platform::toWhole(kFittingShare * windowHeight);
    if (bound < h1 * n) n = platform::toWhole(static_cast<double>(bound) / h1);
  }

  pass.layout->SetContext(context);
  double y = static_cast<double>(windowHeight + h1 * n) / 2.0;
  std::int32_t lineOffset = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    const double x = kLeftMargin + platform::toWhole(lines.slacks[i] / 2.0);
    const double baseline = y + pass.descent - lines.heights[i] / 2.0;
    pass.layout->DrawText(lineOffset, lines.ends[i] - lineOffset, x, baseline);
    y = y - lines.heights[i];
    lineOffset = lines.ends[i];
  }
}

}  // namespace DrawCode
