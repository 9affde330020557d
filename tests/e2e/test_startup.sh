#!/usr/bin/env bash
# First start, the Control Panel, closing it, and the next start where it stood. The position is
# the content area's, whatever frame a window manager draws around it: it comes back exactly,
# also after the window was dragged.
# desktops: bare openbox
source "$(dirname "$0")/lib.sh"

# Where the Control Panel's content area stands on the screen: "LEFT TOP".
position() { echo "$(window_field "$1" "Absolute upper-left X") $(window_field "$1" "Absolute upper-left Y")"; }

# Waits up to 10 s until the window stands at "LEFT TOP".
wait_position() {  # wait_position ID "LEFT TOP"
  local deadline=$((SECONDS + 10))
  while [ "$SECONDS" -le "$deadline" ]; do
    [ "$(position "$1")" = "$2" ] && return 0
    sleep 0.05
  done
  fail "the Control Panel stands at $(position "$1"), not at $2"
}

# Waits up to 10 s until the window has moved away from "LEFT TOP" and stays put for a moment.
wait_moved() {  # wait_moved ID "LEFT TOP"
  local deadline=$((SECONDS + 10)) last now
  while [ "$SECONDS" -le "$deadline" ]; do
    now=$(position "$1")
    if [ "$now" != "$2" ] && [ "$now" = "${last:-}" ]; then return 0; fi
    last=$now
    sleep 0.2
  done
  fail "the Control Panel did not move from $2"
}

close_and_expect() {  # close_and_expect ID "PREFERENCES"
  "$XCLOSE" "$1"
  wait_exit
  [ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
  [ "$(cat "$CONFIG/Quizmere/quizmere.txt")" = "$2" ] || fail "preferences: $(cat "$CONFIG/Quizmere/quizmere.txt")"
}

start_app
cp=$(wait_control_panel)

index=$CONFIG/Quizmere/testindex.txt
[ -f "$index" ] || fail "no test index was written"
[ "$(stat -c %s "$index")" = 13 ] || fail "the first index is not 13 bytes"
[ "$(cat "$index")" = "U.S. Capitals" ] || fail "the first index says: $(cat "$index")"

[ "$(window_field "$cp" Width)" = 239 ] || fail "the Control Panel is $(window_field "$cp" Width) wide"
wait_position "$cp" "150 150"
close_and_expect "$cp" $'#Window1Position 150,150\n#MyMode See'

# The next start opens where the preferences say, with their mode; a close without a move keeps it.
printf '#Window1Position 60,80\n#MyMode Hear\n' >"$CONFIG/Quizmere/quizmere.txt"
start_app
cp=$(wait_control_panel)
wait_position "$cp" "80 60"
close_and_expect "$cp" $'#Window1Position 60,80\n#MyMode Hear'

# Closing the Control Panel saves where it stands ("LEFT TOP"); the next start opens it there.
reopens_at() {  # reopens_at "LEFT TOP"
  close_and_expect "$cp" "#Window1Position ${1#* },${1% *}"$'\n#MyMode Hear'
  start_app
  cp=$(wait_control_panel)
  wait_position "$cp" "$1"
}

# Moved by the window system (as a window manager's keyboard move does), then by a drag of its
# title bar where a window manager draws one: each time the next start opens it where it was left.
start_app
cp=$(wait_control_panel)
wait_position "$cp" "80 60"
xdotool windowmove --sync "$cp" 300 200 2>/dev/null || xdotool windowmove "$cp" 300 200
wait_moved "$cp" "80 60"
moved=$(position "$cp")
reopens_at "$moved"

if [ "${QUIZMERE_E2E_DESKTOP:-bare}" != bare ]; then
  read -r x y <<<"$moved"
  # The title bar is above the content area (and above its menu bar); grab it by its middle.
  xdotool mousemove --sync $((x + 120)) $((y - 8)) mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --sync $((x + 120 + step * 17)) $((y - 8 + step * 11))
    sleep 0.05
  done
  xdotool mouseup 1
  wait_moved "$cp" "$moved"
  dragged=$(position "$cp")
  reopens_at "$dragged"
  # And a start and close without a move leaves it there.
  close_and_expect "$cp" "#Window1Position ${dragged#* },${dragged% *}"$'\n#MyMode Hear'
else
  close_and_expect "$cp" "#Window1Position ${moved#* },${moved% *}"$'\n#MyMode Hear'
fi
echo "e2e startup: passed"
