#!/usr/bin/env bash
# Runs a command under an Xvfb of its own (1280 x 800), on a display number picked at random: an
# Xvfb of another run on this machine that uses the usual :99 without our lock files in view would
# otherwise take our program's connections. -noreset: by default the server resets itself each
# time its last client goes (a killed program, a finished xdotool), and a program that connects
# while it does so is turned away ("could not connect to display"), which a busy machine makes
# common. -r: no key repeat, which a busy machine would otherwise set off when a key's release
# comes late, typing a letter or a step twice. QUIZMERE_XVFB_SCREEN sets another screen (the
# benchmarks' 3840x2160x24, say).
set -euo pipefail
exec xvfb-run -n $((RANDOM % 20000 + 1000)) -a -s "-screen 0 ${QUIZMERE_XVFB_SCREEN:-1280x800x24} -nolisten tcp -noreset -r" "$@"
