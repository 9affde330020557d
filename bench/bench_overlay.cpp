// The overlay's redraw: every fitting pass plus the flush, for the texts a drill shows.
#include <benchmark/benchmark.h>

#include <QString>

#include "drill/module1.h"
#include "drill/drill_overlay.h"
#include "platform/text_functions.h"

namespace {

QString textOfKind(int kind) {
  switch (kind) {
    case 0: return QStringLiteral("What city is the capital of Massachusetts?");
    case 1: {
      // An answer of 300 characters.
      QString answer;
      while (answer.size() < 300) answer += QStringLiteral("Boston, founded in 1630 on the Shawmut peninsula; ");
      return answer.left(300);
    }
    default: {
      // 1,500 characters: too long to fit even at the last size step, at either screen size.
      QString text;
      while (text.size() < 1500) text += QStringLiteral("Jefferson City sits on the Missouri River. ");
      return text.left(1500);
    }
  }
}

// Arguments: screen width, screen height, text kind (0 one-line question, 1 300-character
// answer, 2 too long at the last step).
void BM_DrawWindow(benchmark::State& state) {
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  Module1 module1;
  module1.UserScreenWidth = width;
  module1.UserScreenHeight = height;
  module1.Scale = platform::toWhole(static_cast<double>(width) / 340.0);
  module1.w = std::make_unique<MyOverlayWindowMBS>();
  if (module1.w->Create(0, 20, width, height + 20) != 0) {
    state.SkipWithError("the overlay could not be made");
    return;
  }
  module1.TheText = textOfKind(static_cast<int>(state.range(2)));
  for (auto _ : state) module1.w->drawwindow();
}

// The same on a window made anew for each redraw: its first drawing, with no glyph drawn yet and
// the whole picture washed.
void BM_DrawWindowFirstTime(benchmark::State& state) {
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  Module1 module1;
  module1.Scale = platform::toWhole(static_cast<double>(width) / 340.0);
  module1.TheText = textOfKind(static_cast<int>(state.range(2)));
  for (auto _ : state) {
    state.PauseTiming();
    module1.w = std::make_unique<MyOverlayWindowMBS>();
    const bool made = module1.w->Create(0, 20, width, height + 20) == 0;
    state.ResumeTiming();
    if (!made) {
      state.SkipWithError("the overlay could not be made");
      break;
    }
    module1.w->drawwindow();
  }
}

}  // namespace

BENCHMARK(BM_DrawWindowFirstTime)
    ->ArgNames({"width", "height", "text"})
    ->ArgsProduct({{3840}, {2160}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_DrawWindow)
    ->ArgNames({"width", "height", "text"})
    ->ArgsProduct({{1280}, {800}, {0, 1, 2}})
    ->ArgsProduct({{3840}, {2160}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);
