#!/usr/bin/env bash
# CPU time of an idle drill: the real program under Xvfb, the default test started in See mode,
# no key down, measured over 10 s. Run by hand:
#   bash tests/e2e/xvfb.sh bash bench/idle_drill_cpu.sh build/src/quizmere build/tests/x11_close
source "$(dirname "$0")/../tests/e2e/lib.sh"

ticks() {  # user plus system time of the program, in clock ticks
  awk '{ print $14 + $15 }' "/proc/$APP_PID/stat"
}

start_app
cp=$(wait_control_panel)
cx=$(window_field "$cp" "Absolute upper-left X")
cy=$(window_field "$cp" "Absolute upper-left Y")
menu=$(($(window_field "$cp" Height) - 208))
xdotool mousemove --sync $((cx + 60)) $((cy + menu + 44)) click 1   # the default test
xdotool mousemove --sync $((cx + 60)) $((cy + menu + 178)) click 1  # Start
xdotool mousemove --sync 1200 780
sleep 2  # past the first second and the first drawing

seconds=10
before=$(ticks)
sleep $seconds
after=$(ticks)
hz=$(getconf CLK_TCK)
awk -v t=$((after - before)) -v hz="$hz" -v s=$seconds \
  'BEGIN { printf "idle drill: %.2f s of CPU in %d s, %.2f %% of one core\n", t / hz, s, 100 * t / hz / s }'
"$XCLOSE" "$cp"
wait_exit
