#!/usr/bin/env bash
# A drill in See mode on the default test: Start draws the overlay over the screen, an arrow key
# steps, and Stop, clicked through the
# overlay that covers the Control Panel, takes it off the screen.
source "$(dirname "$0")/lib.sh"

# The overlay's wash, 247, 230, 84 at alpha 0.4: without a compositing manager the screen shows
# its premultiplied components.
WASH=99,92,34

near() {  # near "R,G,B" "R,G,B": every component within 2
  local a b
  IFS=, read -r -a a <<<"$1"
  IFS=, read -r -a b <<<"$2"
  for i in 0 1 2; do
    local d=$((a[i] - b[i]))
    [ "${d#-}" -le 2 ] || return 1
  done
}

# Waits up to 5 s until the pixel is (or, with "not", is no longer) the overlay's wash.
wait_pixel() {  # wait_pixel X Y [not]
  for _ in $(seq 1 50); do
    local p
    p=$(screen_pixel "$1" "$2")
    if [ "${3:-}" = not ]; then near "$p" "$WASH" || return 0; else near "$p" "$WASH" && return 0; fi
    sleep 0.1
  done
  return 1
}

# A checksum of the band around the overlay's horizontal centre line, where the text stands.
band_sum() {
  import -window root -crop 1280x300+0+280 +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1
}

# How many pixels of that band are black, the text's colour.
band_black() {
  import -window root -crop 1280x300+0+280 +repage -depth 8 rgb:- |
    od -An -v -tu1 -w3 | awk '$1 + $2 + $3 < 30 { n++ } END { print n + 0 }'
}

click() {  # click X Y
  xdotool mousemove --sync "$1" "$2" click 1
}

start_app
cp=$(wait_control_panel)
overlay=$(xdotool search --name "^Quizmere Overlay\$" | head -n 1)
[ -n "$overlay" ] || fail "no overlay window"
[ "$(window_field "$overlay" "Absolute upper-left X")" = 0 ] || fail "the overlay is not at left 0"
[ "$(window_field "$overlay" "Absolute upper-left Y")" = 20 ] || fail "the overlay is not at top 20"
[ "$(window_field "$overlay" Width)" = 1280 ] || fail "the overlay is $(window_field "$overlay" Width) wide"
[ "$(window_field "$overlay" Height)" = 820 ] || fail "the overlay is $(window_field "$overlay" Height) high"

cx=$(window_field "$cp" "Absolute upper-left X")
cy=$(window_field "$cp" "Absolute upper-left Y")
menu=$(($(window_field "$cp" Height) - 208))  # the menu bar sits above the 208 high content

# Selecting the default test stops the (not yet running) drill: the overlay leaves the screen.
click $((cx + 60)) $((cy + menu + 44))
probe_x=1100
probe_y=120
wait_pixel $probe_x $probe_y not || fail "the overlay did not go at the first selection"
click $((cx + 160)) $((cy + menu + 48))  # See
click $((cx + 60)) $((cy + menu + 178))  # Start
wait_pixel $probe_x $probe_y || fail "Start did not wash the overlay: $(screen_pixel $probe_x $probe_y)"
sleep 0.3
black=$(band_black)
[ "$black" -gt 500 ] || fail "no text on the overlay ($black black pixels)"
before=$(band_sum)

# XTEST, not --window: only real key presses show in the key state.
xdotool keydown Right
sleep 0.3
xdotool keyup Right
changed=
for _ in $(seq 1 30); do
  [ "$(band_sum)" != "$before" ] && changed=1 && break
  sleep 0.1
done
[ -n "$changed" ] || fail "the right arrow did not change the overlay"

# The overlay now covers the Control Panel; a click on Stop goes through it.
near "$(screen_pixel $((cx + 120)) $((cy + menu + 130)))" "$WASH" || fail "the overlay is not above the Control Panel"
click $((cx + 179)) $((cy + menu + 178))  # Stop
wait_pixel $probe_x $probe_y not || fail "Stop, clicked through the overlay, did not take it away"

"$XCLOSE" "$cp"
wait_exit
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
echo "e2e drill: passed"
