#include "platform/overlay_window.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWindow>
#include <cmath>

#include "platform/overlay_screen.h"

namespace platform {
namespace {

enum CreateResult { kCreated = 0, kNoScreen = 1, kNoSize = 2 };

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Every window flag of the overlay, in one place.
Qt::WindowFlags overlayWindowFlags() {
  Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                          Qt::NoDropShadowWindowHint;
  // Left to a window manager the overlay would be framed, moved inside the work area and
  // offered the focus; unmanaged it stays where it is put, and it places itself among the
  // windows.
  if (onX11()) flags |= Qt::X11BypassWindowManagerHint;
  return flags;
}

// Qt's way to the screen: the picture is copied into the window's backing store.
class QtOverlayScreen final : public OverlayScreen {
 public:
  explicit QtOverlayScreen(QWindow& window) : window_(window), store_(&window) {}

  QImage makePicture(QSize pixels) override {
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    if (!picture.isNull()) picture.fill(Qt::transparent);
    return picture;
  }

  bool showsTransparency() override { return true; }

  // A screen that shows transparency needs no shape: where nothing is drawn the picture is
  // transparent.
  void setShape(const QRegion&, bool) override {}

  void put(const QImage& picture, const QRegion& area) override {
    const double ratio = picture.devicePixelRatio();
    if (store_.size() != window_.size()) store_.resize(window_.size());
    QRegion points;
    for (const QRect& rect : area)
      points += QRect(QPoint(static_cast<int>(std::floor(rect.left() / ratio)), static_cast<int>(std::floor(rect.top() / ratio))),
                      QPoint(static_cast<int>(std::ceil((rect.right() + 1) / ratio)) - 1,
                             static_cast<int>(std::ceil((rect.bottom() + 1) / ratio)) - 1));
    store_.beginPaint(points);
    {
      QPainter painter(store_.paintDevice());
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      for (const QRect& rect : points)
        painter.drawImage(QRectF(rect), picture,
                          QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio));
    }
    store_.endPaint();
    store_.flush(points);
  }

  void restack() override { window_.raise(); }

 private:
  QWindow& window_;
  QBackingStore store_;
};

}  // namespace

std::unique_ptr<OverlayScreen> makeQtOverlayScreen(QWindow& window) {
  return std::make_unique<QtOverlayScreen>(window);
}

class OverlaySurface final : public QWindow {
 public:
  explicit OverlaySurface(OverlayWindow& owner) : owner_(owner) {
    // All of these must be in place before the window is made on the screen.
    setObjectName(QStringLiteral("overlay"));
    setTitle(QStringLiteral("Quizmere Overlay"));
    setFlags(overlayWindowFlags());
    setSurfaceType(QSurface::RasterSurface);
    holdTransparency(true);
  }

  // A window with transparency where the screen shows it; elsewhere one without is put on the
  // screen in one copy, where the server would otherwise blend it on.
  void holdTransparency(bool on) {
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setAlphaBufferSize(on ? 8 : 0);
    setFormat(format);
  }

 protected:
  void exposeEvent(QExposeEvent*) override {
    if (isExposed()) owner_.surfaceExposed();
  }

  void resizeEvent(QResizeEvent*) override { owner_.surfaceResized(size(), devicePixelRatio()); }

 private:
  OverlayWindow& owner_;
};

// Watches for the program's other windows coming onto the screen, which the overlay must not
// cover: a message box that a drill shows comes above it.
class ProgramWindowWatch final : public QObject {
 public:
  explicit ProgramWindowWatch(OverlayWindow& owner) : owner_(owner) {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(this);
  }

  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Expose) return false;
    auto* window = qobject_cast<QWindow*>(object);
    if (window == nullptr || window == owner_.surface_.data() || !window->isTopLevel() || pending_) return false;
    pending_ = true;
    // The window manager has framed and placed the window by the time it is exposed; the
    // overlay goes below it once this event is done with.
    QTimer::singleShot(0, this, [this] {
      pending_ = false;
      owner_.programWindowShown();
    });
    return false;
  }

 private:
  OverlayWindow& owner_;
  bool pending_ = false;
};

// The context's drawing is painted when the window shows it, band by band as it goes to the
// screen.
OverlayWindow::OverlayWindow() { context_.setFlushesToWindow(true); }

OverlayWindow::~OverlayWindow() {
  context_.setTarget(nullptr);
  discardSurface();
}

void OverlayWindow::discardSurface() {
  watch_.reset();
  picture_ = QImage();  // before the memory under it goes
  screen_.reset();
  // Once the application object has gone Qt can no longer take a window down; the process is
  // ending then, and the window goes with it.
  if (surface_ && QCoreApplication::instance() != nullptr) delete surface_.data();
  surface_ = nullptr;
}

int OverlayWindow::Create(int left, int top, int width, int height) {
  if (QGuiApplication::primaryScreen() == nullptr) return kNoScreen;
  if (width <= 0 || height <= 0) return kNoSize;

  context_.setTarget(nullptr);
  discardSurface();
  surface_ = new OverlaySurface(*this);
  surface_->setGeometry(left, top, width, height);
  made_ = false;
  shownWanted_ = false;
  form_ = Form::Nothing;
  windowShapeSet_ = false;
  onScreen_ = QRegion();
  watch_ = std::make_unique<ProgramWindowWatch>(*this);
  return kCreated;
}

// The window and its picture are made on the screen when first needed: for a drawing, or once the
// program's own windows are on the screen. Until then it would show nothing anyway, and start-up
// does not wait for a window as large as the screen.
void OverlayWindow::makeOnScreen() {
  if (made_ || !surface_) return;
  made_ = true;
  surface_->create();
  if (onX11()) screen_ = makeX11OverlayScreen(*surface_);
  if (!screen_) screen_ = makeQtOverlayScreen(*surface_);
  screen_->onTransparencyChange = [this] { transparencyChanged(); };

  const double ratio = surface_->devicePixelRatio();
  picture_ = screen_->makePicture(surface_->size() * ratio);
  // Without memory for its picture the window shows nothing, as after a resize that found none.
  if (!picture_.isNull()) {
    picture_.setDevicePixelRatio(ratio);
    context_.setTarget(&picture_);
  }
  present(QRegion());
  if (shownWanted_) Show();
}

void OverlayWindow::Show() {
  if (!surface_) return;
  if (!made_) {
    shownWanted_ = true;
    return;
  }
  const bool translucent = screen_->showsTransparency();
  const QRegion converted = adaptToScreen(translucent);
  fitWindowToScreen(translucent);
  surface_->show();
  present(converted);
  screen_->restack();
}

void OverlayWindow::Hide() {
  if (!surface_) return;
  shownWanted_ = false;
  if (!made_) return;
  surface_->hide();
  onScreen_ = QRegion();
}

DrawingContext& OverlayWindow::Context() {
  makeOnScreen();
  if (surface_ && !drawing_) {
    // A drawing begins: it is made for the screen as the screen is now.
    drawing_ = true;
    drawingTranslucent_ = screen_->showsTransparency();
    fitWindowToScreen(drawingTranslucent_);
    context_.setWashesOpaque(!drawingTranslucent_);
  }
  return context_;
}

void OverlayWindow::Flush() {
  if (!surface_ || !made_) return;
  // The rows that are finished go to the screen while the others are painted, so that the server
  // copies them meanwhile; what is put early is final.
  bool begun = false;
  QRegion waiting;  // in pixels: what the screen is still to be given
  const auto begin = [&](const QRegion& changed) {
    begun = true;
    drawingEnds(changed);
    waiting = reshape(changed);
  };
  const bool early = screen_->takesPartsEarly();
  context_.Flush([&](int first, int last) {
    // At the first rows all that changed is known, and so is the shape.
    if (!begun) begin(context_.changedSoFar());
    if (!early || waiting.isEmpty()) return;
    const QRegion rows = waiting.intersected(QRect(0, first, picture_.width(), last - first + 1));
    if (rows.isEmpty()) return;
    screen_->put(picture_, rows);
    waiting -= rows;
  });
  const QRegion changed = context_.takeChanged();
  if (!begun) begin(changed);  // no picture to paint
  if (!waiting.isEmpty()) screen_->put(picture_, waiting);
}

// The drawing that began is done; it changed this, which makes the form of the picture.
void OverlayWindow::drawingEnds(const QRegion& changed) {
  if (!drawing_) return;
  drawing_ = false;
  if (!changed.isEmpty()) form_ = drawingTranslucent_ ? Form::Translucent : Form::Band;
}

int OverlayWindow::Width() const { return surface_ ? surface_->width() : 0; }

int OverlayWindow::Height() const { return surface_ ? surface_->height() : 0; }

bool OverlayWindow::IsShown() const { return surface_ && (made_ ? surface_->isVisible() : shownWanted_); }

QRegion OverlayWindow::Showing() const { return IsShown() ? shapeOf(form_) : QRegion(); }

QImage OverlayWindow::Picture() {
  makeOnScreen();
  context_.finish();
  return picture_.copy();
}

QWindow* OverlayWindow::widget() {
  makeOnScreen();
  return surface_.data();
}

QRegion OverlayWindow::shapeOf(Form form) const {
  switch (form) {
    case Form::Nothing: return QRegion();
    case Form::Translucent: return QRegion(0, 0, Width(), Height());
    case Form::Band: return context_.drawnArea();
  }
  return QRegion();
}

QRegion OverlayWindow::toPixels(const QRegion& points) const {
  const double ratio = picture_.devicePixelRatio();
  if (ratio == 1.0) return points;
  QRegion pixels;
  for (const QRect& rect : points)
    pixels += QRect(QPoint(static_cast<int>(std::floor(rect.left() * ratio)), static_cast<int>(std::floor(rect.top() * ratio))),
                    QPoint(static_cast<int>(std::ceil((rect.right() + 1) * ratio)) - 1,
                           static_cast<int>(std::ceil((rect.bottom() + 1) * ratio)) - 1));
  return pixels;
}

// Tells the screen what part of the window to show, and puts on it what it does not have yet.
void OverlayWindow::present(const QRegion& changed) {
  const QRegion put = reshape(changed);
  if (!put.isEmpty()) screen_->put(picture_, put);
}

// Tells the screen what part of the window to show; returns what of the picture it does not
// have yet, in pixels, taken as given.
QRegion OverlayWindow::reshape(const QRegion& changed) {
  const QRegion shape = shapeOf(form_);
  const bool whole = form_ == Form::Translucent;
  if (!windowShapeSet_ || shape != windowShape_) {
    screen_->setShape(toPixels(shape), whole);
    windowShape_ = shape;
    windowShapeSet_ = true;
  }
  if (!surface_->isVisible()) return QRegion();
  const QRegion put = changed.united(shape.subtracted(onScreen_)).intersected(shape);
  onScreen_ = shape;
  return toPixels(put);
}

// A picture drawn for a screen that showed transparency, on one that no longer does: the block
// of its text becomes what it would have been drawn as, the wash over white paper. Returns the
// part that changed.
QRegion OverlayWindow::adaptToScreen(bool translucent) {
  if (form_ != Form::Translucent || translucent) return QRegion();
  const QRegion block = context_.drawnArea();
  context_.forgetPicture();
  for (const QRect& rect : toPixels(block)) {
    const QRect pixels = rect.intersected(picture_.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(picture_.scanLine(y));
      for (int x = pixels.left(); x <= pixels.right(); ++x) {
        const QRgb p = line[x];
        const int white = 255 - qAlpha(p);
        line[x] = qRgba(qRed(p) + white, qGreen(p) + white, qBlue(p) + white, 255);
      }
    }
  }
  form_ = Form::Band;
  return block;
}

// Makes the window anew when it holds transparency where the screen shows none, or the other
// way round. The picture stays as it is.
void OverlayWindow::fitWindowToScreen(bool wanted) {
  if (wanted == screen_->windowHasTransparency()) return;
  const bool shown = surface_->isVisible();
  surface_->destroy();
  surface_->holdTransparency(wanted);
  surface_->create();
  screen_->windowRemade();
  windowShapeSet_ = false;
  onScreen_ = QRegion();
  if (shown && !surface_->isVisible()) surface_->show();
  present(QRegion());
  if (shown) screen_->restack();
}

void OverlayWindow::surfaceExposed() {
  onScreen_ = QRegion();  // what was there is gone
  present(QRegion());
}

void OverlayWindow::transparencyChanged() {
  if (!IsShown() || drawing_) return;
  present(adaptToScreen(screen_->showsTransparency()));
}

void OverlayWindow::programWindowShown() {
  if (!made_) {
    makeOnScreen();
    return;
  }
  if (IsShown()) screen_->restack();
}

void OverlayWindow::surfaceResized(QSize size, double pixelRatio) {
  if (size.isEmpty() || !screen_) return;
  if (picture_.deviceIndependentSize().toSize() == size && picture_.devicePixelRatio() == pixelRatio) return;
  context_.setTarget(nullptr);
  picture_ = QImage();  // the old picture's memory goes before the new one is taken
  picture_ = screen_->makePicture(size * pixelRatio);
  if (picture_.isNull()) return;  // the window shows nothing until a picture can be had
  picture_.setDevicePixelRatio(pixelRatio);
  context_.setTarget(&picture_);
  form_ = Form::Nothing;
  onScreen_ = QRegion();
  present(QRegion());
  Event_WindowBoundsChanged();
}

}  // namespace platform
