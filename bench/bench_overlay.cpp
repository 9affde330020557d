// The overlay's redraw: every fitting pass, the picture, and (on an X server) the picture put
// on the shown window until the server has it, beside floors measured in the same run.
//
// The picture alone runs anywhere (offscreen by default). What a user waits for needs an X
// server: run it under Xvfb on Qt's xcb platform, on a screen as large as the largest overlay:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 3840x2160x24" build/bench/bench_overlay
// The "composited" runs play a compositing manager that costs nothing: they hold its selection
// and have the server keep every window's picture to itself, as a compositing manager does, but
// never paint the screen from them; so the overlay draws its translucent picture over the whole
// window and what is counted is the program's work and the server's share of it. The others
// draw the text's band, as where no compositing manager runs.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstring>
#include <memory>

#include "drill/module1.h"
#include "drill/drill_overlay.h"
#include "platform/text_functions.h"

// Xlib last: its macros would break the Qt headers.
#include <sys/ipc.h>
#include <sys/shm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xcomposite.h>

namespace {

// Two texts of each kind, drawn in turn: each redraw takes the last one's text away.
QString textOfKind(int kind, int which) {
  const QString first = which == 0 ? QStringLiteral("Massachusetts") : QStringLiteral("Connecticut");
  switch (kind) {
    case 0: return QStringLiteral("What city is the capital of %1?").arg(first);
    case 1: {
      // An answer of 300 characters.
      QString answer;
      const QString part = which == 0 ? QStringLiteral("Boston, founded in 1630 on the Shawmut peninsula; ")
                                      : QStringLiteral("Hartford, settled in 1635 on the Connecticut River; ");
      while (answer.size() < 300) answer += part;
      return answer.left(300);
    }
    case 2: {
      // 1,500 characters: too long to fit even at the last size step, at either screen size.
      QString text;
      const QString part = which == 0 ? QStringLiteral("Jefferson City sits on the Missouri River. ")
                                      : QStringLiteral("Harrisburg lies on the Susquehanna River. ");
      while (text.size() < 1500) text += part;
      return text.left(1500);
    }
    default: {
      // A test line of a million characters.
      QString text;
      const QString part = which == 0 ? QStringLiteral("Jefferson City sits on the Missouri River. ")
                                      : QStringLiteral("Harrisburg lies on the Susquehanna River. ");
      text.reserve(1000000 + part.size());
      while (text.size() < 1000000) text += part;
      return text;
    }
  }
}

// The overlay as start-up makes it for a screen of this available size.
bool makeOverlay(benchmark::State& state, int width, int height) {
  Module1::get().UserScreenWidth = width;
  Module1::get().UserScreenHeight = height;
  Module1::get().Scale = platform::toWhole(static_cast<double>(width) / 340.0);
  Module1::get().w = std::make_unique<MyOverlayWindowMBS>();
  if (Module1::get().w->Create(0, 20, width, height + 20) != 0) {
    state.SkipWithError("the overlay could not be made");
    return false;
  }
  return true;
}

Display* xDisplay() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->display() : nullptr;
}

bool needsX(benchmark::State& state) {
  if (xDisplay() != nullptr) return true;
  state.SkipWithError("needs an X server: run under Xvfb with QT_QPA_PLATFORM=xcb");
  return false;
}

// A compositing manager that never paints: the owner of the selection, and of the windows'
// redirection, until it goes.
class CompositorSelection {
 public:
  CompositorSelection() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) return;
    const ::Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display_, XInternAtom(display_, "_NET_WM_CM_S0", False), window, CurrentTime);
    XCompositeRedirectSubwindows(display_, DefaultRootWindow(display_), CompositeRedirectManual);
    XSync(display_, False);
  }
  ~CompositorSelection() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  CompositorSelection(const CompositorSelection&) = delete;
  CompositorSelection& operator=(const CompositorSelection&) = delete;

 private:
  Display* display_;
};

void letQtSettle(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) {
    XSync(xDisplay(), False);
    QCoreApplication::processEvents();
  }
}

// Arguments: screen width, screen height, text kind (0 one-line question, 1 300-character
// answer, 2 too long at the last step, 3 a million characters).
void BM_DrawWindow(benchmark::State& state) {
  Module1 module1;  // the drill state of this benchmark alone
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  if (!makeOverlay(state, width, height)) return;
  const QString texts[] = {textOfKind(static_cast<int>(state.range(2)), 0),
                           textOfKind(static_cast<int>(state.range(2)), 1)};
  int which = 0;
  for (auto _ : state) {
    Module1::get().TheText = texts[which ^= 1];
    Module1::get().w->drawwindow();
  }
}

// The same on a window made anew for each redraw: its first drawing, with no glyph drawn yet and
// the whole picture washed.
void BM_DrawWindowFirstTime(benchmark::State& state) {
  Module1 module1;  // the drill state of this benchmark alone
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  Module1::get().Scale = platform::toWhole(static_cast<double>(width) / 340.0);
  Module1::get().TheText = textOfKind(static_cast<int>(state.range(2)), 0);
  for (auto _ : state) {
    state.PauseTiming();
    Module1::get().w = std::make_unique<MyOverlayWindowMBS>();
    const bool made = Module1::get().w->Create(0, 20, width, height + 20) == 0;
    state.ResumeTiming();
    if (!made) {
      state.SkipWithError("the overlay could not be made");
      break;
    }
    Module1::get().w->drawwindow();
  }
}

// What a user waits for: the redraw on the shown window, until the X server has put it on the
// screen. Arguments: screen width, screen height, text kind, composited (1) or not (0).
void BM_RedrawToScreen(benchmark::State& state) {
  Module1 module1;  // the drill state of this benchmark alone
  if (!needsX(state)) return;
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  std::unique_ptr<CompositorSelection> compositor;
  if (state.range(3) != 0) compositor = std::make_unique<CompositorSelection>();
  if (!makeOverlay(state, width, height)) return;
  const QString texts[] = {textOfKind(static_cast<int>(state.range(2)), 0),
                           textOfKind(static_cast<int>(state.range(2)), 1)};
  Module1::get().w->Show();
  Module1::get().TheText = texts[0];
  Module1::get().w->drawwindow();
  letQtSettle(300);
  int which = 0;
  double waited = 0;  // for the server, in XSync
  QElapsedTimer clock;
  for (auto _ : state) {
    Module1::get().TheText = texts[which ^= 1];
    Module1::get().w->drawwindow();
    clock.start();
    XSync(xDisplay(), False);
    waited += static_cast<double>(clock.nsecsElapsed()) / 1e6;
  }
  state.counters["sync_ms"] = waited / static_cast<double>(state.iterations());
  state.counters["shown_share"] = static_cast<double>(Module1::get().w->Showing().boundingRect().width()) *
                                  Module1::get().w->Showing().boundingRect().height() / (double(width) * (height + 20));
  letQtSettle(50);
}

// Floor: one fill of a picture as large as the overlay's, in memory.
void BM_FloorFill(benchmark::State& state) {
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1)) + 20;
  QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    picture.fill(qRgba(99, 92, 34, 102));
    benchmark::DoNotOptimize(picture.constBits());
  }
}

// Floor: the overlay's whole picture copied once, in memory.
void BM_FloorCopy(benchmark::State& state) {
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1)) + 20;
  QImage from(width, height, QImage::Format_ARGB32_Premultiplied);
  from.fill(qRgba(99, 92, 34, 102));
  QImage to(width, height, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    std::memcpy(to.bits(), from.constBits(), static_cast<size_t>(from.sizeInBytes()));
    benchmark::DoNotOptimize(to.constBits());
  }
}

// Floor: the overlay's whole picture put once on a shown window of its size and kind, from
// memory shared with the X server, until the server has it. Arguments: screen width and
// height, composited (1) or not (0).
void BM_FloorPutToScreen(benchmark::State& state) {
  if (!needsX(state)) return;
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1)) + 20;
  // Where a compositing manager runs the window holds transparency; where none runs it need not.
  const bool composited = state.range(2) != 0;
  std::unique_ptr<CompositorSelection> compositor;
  if (composited) compositor = std::make_unique<CompositorSelection>();
  Display* display = xDisplay();
  XVisualInfo wanted{};
  wanted.depth = composited ? 32 : 24;
  wanted.c_class = TrueColor;
  int found = 0;
  XVisualInfo* info = XGetVisualInfo(display, VisualDepthMask | VisualClassMask, &wanted, &found);
  if (info == nullptr || found == 0) {
    state.SkipWithError("no 32-bit visual");
    return;
  }
  XSetWindowAttributes attributes{};
  attributes.colormap = XCreateColormap(display, DefaultRootWindow(display), info->visual, AllocNone);
  attributes.override_redirect = True;
  const ::Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 20, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 0, wanted.depth, InputOutput, info->visual,
                                        CWColormap | CWBorderPixel | CWOverrideRedirect, &attributes);
  XMapWindow(display, window);
  const GC gc = XCreateGC(display, window, 0, nullptr);
  XShmSegmentInfo segment{};
  XImage* image = XShmCreateImage(display, info->visual, static_cast<unsigned>(wanted.depth), ZPixmap, nullptr, &segment, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height));
  segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height), IPC_CREAT | 0600);
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  segment.readOnly = False;
  XShmAttach(display, &segment);
  XSync(display, False);
  shmctl(segment.shmid, IPC_RMID, nullptr);
  QImage picture(reinterpret_cast<uchar*>(image->data), width, height, image->bytes_per_line,
                 QImage::Format_ARGB32_Premultiplied);
  picture.fill(qRgba(99, 92, 34, 102));
  for (auto _ : state) {
    XShmPutImage(display, window, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), False);
    XSync(display, False);
  }
  XShmDetach(display, &segment);
  image->data = nullptr;
  XDestroyImage(image);
  shmdt(segment.shmaddr);
  XFreeGC(display, gc);
  XDestroyWindow(display, window);
  XFree(info);
  XSync(display, False);
}

}  // namespace

BENCHMARK(BM_FloorFill)->ArgNames({"width", "height"})->Args({1280, 800})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorCopy)->ArgNames({"width", "height"})->Args({1280, 800})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorPutToScreen)
    ->ArgNames({"width", "height", "composited"})
    ->ArgsProduct({{1280}, {800}, {1, 0}})
    ->ArgsProduct({{3840}, {2160}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_DrawWindowFirstTime)
    ->ArgNames({"width", "height", "text"})
    ->ArgsProduct({{1280}, {800}, {0, 1, 2, 3}})
    ->ArgsProduct({{3840}, {2160}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_DrawWindow)
    ->ArgNames({"width", "height", "text"})
    ->ArgsProduct({{1280}, {800}, {0, 1, 2, 3}})
    ->ArgsProduct({{3840}, {2160}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_RedrawToScreen)
    ->ArgNames({"width", "height", "text", "composited"})
    ->ArgsProduct({{1280}, {800}, {0, 1, 2}, {1, 0}})
    ->ArgsProduct({{3840}, {2160}, {0, 1, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond);
