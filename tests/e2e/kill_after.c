/* Kills a process with SIGKILL a given number of microseconds after this helper starts, so that
   the end-to-end tests can cut the program off at a precise moment.
   Usage: kill_after PID MICROSECONDS          kills a running process
          kill_after -x MICROSECONDS PROGRAM   starts the program, kills it, waits for its end */
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/pidfd.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static void sleep_us(long us) {
  struct timespec delay = {us / 1000000, (us % 1000000) * 1000};
  while (nanosleep(&delay, &delay) != 0) {
  }
}

int main(int argc, char** argv) {
  if (argc >= 4 && strcmp(argv[1], "-x") == 0) {
    const long us = strtol(argv[2], NULL, 10);
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
      execv(argv[3], argv + 3);
      _exit(127);
    }
    sleep_us(us);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return 0;
  }
  if (argc != 3) {
    fprintf(stderr, "usage: %s PID MICROSECONDS | -x MICROSECONDS PROGRAM [ARGS]\n", argv[0]);
    return 2;
  }
  const pid_t pid = (pid_t)strtol(argv[1], NULL, 10);
  /* Held from now on, the process itself is killed, never another that got its number after it
     ended: a kill may come seconds later. */
  const int process = pidfd_open(pid, 0);
  if (process < 0 && errno == ESRCH) return 0; /* gone already */
  sleep_us(strtol(argv[2], NULL, 10));
  if (process >= 0)
    pidfd_send_signal(process, SIGKILL, NULL, 0);
  else
    kill(pid, SIGKILL);
  return 0;
}
