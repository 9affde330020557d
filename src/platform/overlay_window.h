// The overlay window: a borderless window over a rectangle of the screen that stays above the
// other programs' windows and below this program's own, never takes the focus, lets every click
// through to the windows below it, and shows what is drawn into its context.
//
// Where the screen shows transparency (a compositing manager runs) the whole picture shows as it
// is drawn. Where it does not, transparency would show opaque and hide the screen: there the
// window shows only the block of the text that was drawn, and a wash of the whole picture is
// painted as it looks over white paper, so the text stands on an opaque light band no larger
// than its block. Which of the two holds is decided anew at each Show and each drawing, and
// when a compositing manager comes or goes while the window is on the screen.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QSize>
#include <memory>

#include "platform/drawing_context.h"

#include <QWindow>

namespace platform {

class OverlaySurface;
class OverlayScreen;
class ProgramWindowWatch;

class OverlayWindow {
 public:
  OverlayWindow();
  virtual ~OverlayWindow();
  OverlayWindow(const OverlayWindow&) = delete;
  OverlayWindow& operator=(const OverlayWindow&) = delete;

  /// Makes the window over this rectangle of the screen, hidden and showing nothing; 0 when it
  /// was made, another number when it was not (no screen, no size). The window system's window
  /// and the picture follow when they are first needed: for a drawing, or once the program's own
  /// windows have come on the screen.
  int Create(int left, int top, int width, int height);
  /// Puts the window on the screen; nothing before Create succeeded. Before its first drawing it
  /// shows nothing.
  void Show();
  /// Takes the window off the screen.
  void Hide();
  /// The window's drawing context: y grows upward from the bottom-left corner. It draws nowhere
  /// until Create has succeeded. It draws into the window's own picture, the one the screen is
  /// given: there is no other.
  DrawingContext& Context();
  /// Shows what was drawn into the context.
  void Flush();
  /// The window's size in points; 0 until Create has succeeded.
  int Width() const;
  int Height() const;

  /// A copy of the window's picture, and whether the window is on the screen (tests).
  /// The picture holds all that the context was given, also what waits for the window's Flush.
  QImage Picture();
  bool IsShown() const;
  /// The part of the window that shows, in its coordinates counted from the top (tests).
  QRegion Showing() const;
  /// The Qt window underneath (tests), made on the screen; nothing until Create has succeeded.
  QWindow* widget();

 protected:
  /// The window's size has changed; its picture was cleared to the new size.
  virtual void Event_WindowBoundsChanged() {}

 private:
  friend class OverlaySurface;
  friend class ProgramWindowWatch;
  enum class Form { Nothing, Translucent, Band };

  void surfaceResized(QSize size, double pixelRatio);
  void surfaceExposed();
  void transparencyChanged();
  void programWindowShown();
  QRegion adaptToScreen(bool translucent);
  void fitWindowToScreen(bool translucent);
  void present(const QRegion& changed);
  QRegion reshape(const QRegion& changed);
  void drawingEnds(const QRegion& changed);
  QRegion shapeOf(Form form) const;
  QRegion toPixels(const QRegion& points) const;
  void discardSurface();
  void makeOnScreen();

  QPointer<OverlaySurface> surface_;
  std::unique_ptr<OverlayScreen> screen_;
  std::unique_ptr<ProgramWindowWatch> watch_;
  QImage picture_;
  DrawingContext context_;
  Form form_ = Form::Nothing;  // what the picture holds
  bool made_ = false;          // the window and its picture are on the screen
  bool shownWanted_ = false;   // Show came before they were
  bool drawing_ = false;       // a drawing has begun and is not yet flushed
  bool drawingTranslucent_ = true;
  QRegion windowShape_;        // the part of the window that the screen is told to show
  bool windowShapeSet_ = false;
  QRegion onScreen_;           // the part of the picture put on the screen since it was shown
};

}  // namespace platform
