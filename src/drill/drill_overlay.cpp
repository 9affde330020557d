/*
 * Paints the overlay text, flushing the context before the window, again whenever the window's
 * bounds change.
 */
#include "drill/drill_overlay.h"

#include "drill/draw_code.h"

void MyOverlayWindowMBS::Event_WindowBoundsChanged() { drawwindow(); }

void MyOverlayWindowMBS::drawwindow() {
  platform::DrawingContext& context = Context();
  DrawCode::Draw(context, Width(), Height());
  context.Flush();
  Flush();
}
