#include "platform/overlay_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace platform {
namespace {

enum CreateResult { kCreated = 0, kNoScreen = 1, kNoSize = 2, kNoMemory = 3 };

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Every window flag of the overlay, in one place.
Qt::WindowFlags overlayWindowFlags() {
  Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                          Qt::NoDropShadowWindowHint;
  // Left to a window manager the overlay would be framed, moved inside the work area and
  // offered the focus; unmanaged it stays where it is put, above the managed windows.
  if (onX11()) flags |= Qt::X11BypassWindowManagerHint;
  return flags;
}

QImage blankPicture(QSize size, double pixelRatio) {
  QImage picture(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
  if (picture.isNull()) return picture;
  picture.setDevicePixelRatio(pixelRatio);
  picture.fill(Qt::transparent);
  return picture;
}

}  // namespace

class OverlaySurface final : public QWidget {
 public:
  explicit OverlaySurface(OverlayWindow& owner) : QWidget(nullptr, overlayWindowFlags()), owner_(owner) {
    // All of these must be in place before the window is first shown.
    setObjectName(QStringLiteral("overlay"));
    setWindowTitle(QStringLiteral("Quizmere Overlay"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    if (onX11()) setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const double ratio = owner_.picture_.devicePixelRatio();
    for (const QRect& area : event->region())
      painter.drawImage(QRectF(area), owner_.picture_,
                        QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio));
  }

  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    owner_.surfaceResized(size(), devicePixelRatioF());
  }

 private:
  OverlayWindow& owner_;
};

OverlayWindow::OverlayWindow() = default;

OverlayWindow::~OverlayWindow() {
  context_.setTarget(nullptr);
  discardSurface();
}

void OverlayWindow::discardSurface() {
  // Once the application object has gone Qt can no longer take a window down; the process is
  // ending then, and the window goes with it.
  if (surface_ && QCoreApplication::instance() != nullptr) delete surface_.data();
  surface_ = nullptr;
}

int OverlayWindow::Create(int left, int top, int width, int height) {
  if (QGuiApplication::primaryScreen() == nullptr) return kNoScreen;
  if (width <= 0 || height <= 0) return kNoSize;
  const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
  QImage picture = blankPicture(QSize(width, height), ratio);
  if (picture.isNull()) return kNoMemory;

  context_.setTarget(nullptr);
  discardSurface();
  picture_ = std::move(picture);
  context_.setTarget(&picture_);
  surface_ = new OverlaySurface(*this);
  surface_->setGeometry(left, top, width, height);
  return kCreated;
}

void OverlayWindow::Show() {
  if (!surface_) return;
  surface_->show();
  // Unmanaged, it is restacked by no one: shown again after other windows came up, it goes back
  // on top of them.
  if (onX11()) surface_->raise();
}

void OverlayWindow::Hide() {
  if (surface_) surface_->hide();
}

DrawingContext& OverlayWindow::Context() { return context_; }

void OverlayWindow::Flush() {
  if (!surface_) return;
  // Only what changed is shown anew: the picture can be as large as the screen.
  const QRegion changed = context_.takeChanged();
  if (!changed.isEmpty()) surface_->update(changed);
}

int OverlayWindow::Width() const { return surface_ ? surface_->width() : 0; }

int OverlayWindow::Height() const { return surface_ ? surface_->height() : 0; }

bool OverlayWindow::IsShown() const { return surface_ && surface_->isVisible(); }

QWidget* OverlayWindow::widget() const { return surface_.data(); }

void OverlayWindow::surfaceResized(QSize size, double pixelRatio) {
  if (size.isEmpty()) return;
  if (picture_.deviceIndependentSize().toSize() == size && picture_.devicePixelRatio() == pixelRatio) return;
  QImage picture = blankPicture(size, pixelRatio);
  if (picture.isNull()) return;  // keeps the old picture; the window shows what it can
  context_.setTarget(nullptr);
  picture_ = std::move(picture);
  context_.setTarget(&picture_);
  Event_WindowBoundsChanged();
}

}  // namespace platform
