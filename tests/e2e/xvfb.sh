#!/usr/bin/env bash
# Runs a command under an Xvfb of its own (1280 x 800), on a display number picked at random: an
# Xvfb of another run on this machine that uses the usual :99 without our lock files in view would
# otherwise take our program's connections. -noreset: the server must not reset when the program
# closes between two starts of one test, or the next start may find no display.
set -euo pipefail
exec xvfb-run -n $((RANDOM % 20000 + 1000)) -a -s "-screen 0 1280x800x24 -nolisten tcp -noreset" "$@"
