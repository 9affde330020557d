// The overlay window: a borderless window over a rectangle of the screen that stays above the
// other windows, never takes the focus, lets every click through to the windows below it, and
// shows what is drawn into its context with its transparency.
#pragma once

#include <QImage>
#include <QPointer>
#include <QSize>

#include "platform/drawing_context.h"

class QWidget;

namespace platform {

class OverlaySurface;

class OverlayWindow {
 public:
  OverlayWindow();
  virtual ~OverlayWindow();
  OverlayWindow(const OverlayWindow&) = delete;
  OverlayWindow& operator=(const OverlayWindow&) = delete;

  /// Makes the window over this rectangle of the screen, hidden and transparent; 0 when it was
  /// made, another number when it was not (no screen, no size, no memory for its picture).
  int Create(int left, int top, int width, int height);
  /// Puts the window over the screen, above the other windows; nothing before Create succeeded.
  void Show();
  /// Takes the window off the screen.
  void Hide();
  /// The window's drawing context: y grows upward from the bottom-left corner. It draws nowhere
  /// until Create has succeeded.
  DrawingContext& Context();
  /// Shows what was drawn into the context.
  void Flush();
  /// The window's size in points; 0 until Create has succeeded.
  int Width() const;
  int Height() const;

  /// What the window shows, and whether it is on the screen (tests).
  QImage Picture() const { return picture_; }
  bool IsShown() const;
  /// The Qt window underneath (tests); nothing until Create has succeeded.
  QWidget* widget() const;

 protected:
  /// The window's size has changed; its picture was cleared to the new size.
  virtual void Event_WindowBoundsChanged() {}

 private:
  friend class OverlaySurface;
  void surfaceResized(QSize size, double pixelRatio);
  void discardSurface();

  QPointer<OverlaySurface> surface_;
  QImage picture_;
  DrawingContext context_;
};

}  // namespace platform
