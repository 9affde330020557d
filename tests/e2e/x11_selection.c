/* Waits until some client owns an X selection, as a window manager owns WM_S0 and a compositing
   manager _NET_WM_CM_S0 once they run. Usage: x11_selection NAME [SECONDS]; exits 0 once owned,
   1 when nobody took it within SECONDS (default 20). */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: %s NAME [SECONDS]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "x11_selection: cannot open the display\n");
    return 1;
  }
  const double limit = argc == 3 ? atof(argv[2]) : 20.0;
  const Atom selection = XInternAtom(display, argv[1], False);
  struct timespec start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    if (XGetSelectionOwner(display, selection) != None) break;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if ((double)(now.tv_sec - start.tv_sec) + (now.tv_nsec - start.tv_nsec) / 1e9 > limit) {
      XCloseDisplay(display);
      return 1;
    }
    struct timespec pause = {0, 20 * 1000 * 1000};
    nanosleep(&pause, NULL);
  }
  XCloseDisplay(display);
  return 0;
}
