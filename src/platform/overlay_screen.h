// How the overlay window's picture reaches the screen: on X11 straight from the picture's own
// memory (shared with the X server where it can be), elsewhere through Qt's backing store.
#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>
#include <functional>
#include <memory>

class QWindow;

namespace platform {

class OverlayScreen {
 public:
  virtual ~OverlayScreen() = default;

  /// A blank (fully transparent) picture of this many pixels that the screen can be given, in
  /// memory that this object keeps until the next picture or its end; a null image when there is
  /// no memory for it.
  virtual QImage makePicture(QSize pixels) = 0;
  /// Whether the screen shows the window's transparency now (a compositing manager runs).
  virtual bool showsTransparency() = 0;
  /// Whether the window can hold transparency (it was made with it), and that it was made anew.
  virtual bool windowHasTransparency() { return true; }
  virtual void windowRemade() {}
  /// The part of the window that shows, in pixels: all of it, or only this region (none when
  /// empty).
  virtual void setShape(const QRegion& shape, bool whole) = 0;
  /// Puts this area of the picture, in pixels, on the window.
  virtual void put(const QImage& picture, const QRegion& area) = 0;
  /// Whether parts of a drawing are worth putting as they are finished, while the rest is still
  /// painted: the screen takes them up meanwhile.
  virtual bool takesPartsEarly() const { return false; }
  /// Places the window above the other programs' windows and below this program's own.
  virtual void restack() = 0;

  /// Called, later, when whether the screen shows transparency may have changed.
  std::function<void()> onTransparencyChange;
};

/// The X11 way, for a window of the xcb platform; nothing when the X server can't take the
/// picture as it is held.
std::unique_ptr<OverlayScreen> makeX11OverlayScreen(QWindow& window);
/// Qt's way, for any platform: the screen is taken to show transparency.
std::unique_ptr<OverlayScreen> makeQtOverlayScreen(QWindow& window);

}  // namespace platform
