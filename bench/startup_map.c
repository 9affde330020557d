/* Start-up time to a window on the screen: starts the program, waits for the X server to map its
   top-level window of the given title, prints the milliseconds from the start to that moment,
   then asks the window to close and waits for the program to end. A window that is not mapped
   within 30 s (a message box in its way, say) is a failure: "timeout", exit code 3.
   With STARTUP_MAP_MEMORY_AFTER_MS set, it waits that long once the window is mapped and prints
   after the milliseconds the program's resident and proportional memory then, in kB: what the
   program holds while idle (its share of memory shared with the X server included).
   Usage: startup_map TITLE PROGRAM [ARGS]   (under an X server without a window manager, as Xvfb) */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int has_title(Display* display, Window window, const char* title) {
  char* name = NULL;
  int same = XFetchName(display, window, &name) && name && strcmp(name, title) == 0;
  if (name) XFree(name);
  return same;
}

/* A field of /proc/PID/smaps_rollup in kB, or -1. */
static long rollup_kb(pid_t pid, const char* field) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/smaps_rollup", (int)pid);
  FILE* file = fopen(path, "r");
  if (!file) return -1;
  char line[256];
  long kb = -1;
  const size_t length = strlen(field);
  while (fgets(line, sizeof line, file))
    if (strncmp(line, field, length) == 0 && line[length] == ':') {
      kb = strtol(line + length + 1, NULL, 10);
      break;
    }
  fclose(file);
  return kb;
}

static void ask_to_close(Display* display, Window window) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s TITLE PROGRAM [ARGS]\n", argv[0]);
    return 2;
  }
  const char* title = argv[1];
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "startup_map: cannot open the display\n");
    return 1;
  }
  /* Top-level windows are the root's children: their mapping is reported to the root. */
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const double start = now_ms();
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  Window found = 0;
  while (!found) {
    if (XPending(display) == 0) {
      const double left = start + 30000 - now_ms();
      struct pollfd x = {ConnectionNumber(display), POLLIN, 0};
      if (left <= 0 || poll(&x, 1, (int)left) == 0) {
        printf("timeout\n");
        fflush(stdout);
        kill(child, SIGKILL);
        waitpid(child, NULL, 0);
        return 3;
      }
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && has_title(display, event.xmap.window, title)) found = event.xmap.window;
  }
  const double mapped = now_ms() - start;
  const char* after = getenv("STARTUP_MAP_MEMORY_AFTER_MS");
  if (after && *after) {
    usleep((useconds_t)(atol(after) * 1000));
    printf("%.1f %ld %ld\n", mapped, rollup_kb(child, "Rss"), rollup_kb(child, "Pss"));
  } else {
    printf("%.1f\n", mapped);
  }
  fflush(stdout);

  ask_to_close(display, found);
  for (int waited = 0; waited < 100; ++waited) {
    if (waitpid(child, NULL, WNOHANG) == child) return 0;
    usleep(100000);
  }
  kill(child, SIGKILL);
  waitpid(child, NULL, 0);
  return 1;
}
