#!/usr/bin/env bash
# A drill in See mode on the default test, read from the screen's pixels: the overlay hides
# neither the screen nor the Control Panel, at start-up and during the drill; where a compositing
# manager runs its wash is blended over the screen, where none runs the text stands on an opaque
# light band no larger than its block and the rest of the screen shows as it was. An arrow key
# steps; the drill's message box ("I can't speak that text.", in Both mode on a computer without
# sound) comes above the overlay; Stop takes the overlay away. On the bare window manager a
# compositing manager is started and stopped during the drill, and the overlay follows.
# desktops: bare openbox composited
source "$(dirname "$0")/lib.sh"

SELECTION=$(dirname "$XCLOSE")/x11_selection
DESKTOP=${QUIZMERE_E2E_DESKTOP:-bare}

# The overlay's wash, 247, 230, 84 at alpha 0.4, premultiplied; and as it looks over white.
WASH=(99 92 34)
BAND=252,245,187

near() {  # near "R,G,B" "R,G,B": every component within 3
  local a b i
  IFS=, read -r -a a <<<"$1"
  IFS=, read -r -a b <<<"$2"
  for i in 0 1 2; do
    local d=$((a[i] - b[i]))
    [ "${d#-}" -le 3 ] || return 1
  done
}

# The colour a compositing manager shows for the wash over this colour of the screen.
washed() {  # washed "R,G,B"
  local c
  IFS=, read -r -a c <<<"$1"
  echo "$((WASH[0] + c[0] * 153 / 255)),$((WASH[1] + c[1] * 153 / 255)),$((WASH[2] + c[2] * 153 / 255))"
}

# Waits up to 20 s until the command succeeds.
wait_until() {  # wait_until DESCRIPTION COMMAND...
  local what=$1 deadline=$((SECONDS + 20))
  shift
  until "$@"; do
    [ "$SECONDS" -le "$deadline" ] || fail "$what"
    sleep 0.05
  done
}

pixel_is() { near "$(screen_pixel "$1" "$2")" "$3"; }      # pixel_is X Y R,G,B
pixel_is_not() { ! near "$(screen_pixel "$1" "$2")" "$3"; }

# The screen's pixels in a rectangle, one "R G B" line each, row by row.
pixels_of() {  # pixels_of WIDTH HEIGHT X Y
  import -window root -crop "$1x$2+$3+$4" +repage -depth 8 rgb:- | od -An -v -tu1 -w3
}

# The band: how many pixels of the screen are the band's colour, and the rectangle they fill.
is_band='$1 >= 249 && $2 >= 242 && $3 >= 184 && $3 <= 190'
band_count() { pixels_of 1280 800 0 0 | awk "$is_band { n++ } END { print n + 0 }"; }
band_box() {  # prints LEFT TOP RIGHT BOTTOM
  pixels_of 1280 800 0 0 | awk -v w=1280 "$is_band"' { x = (NR - 1) % w; y = int((NR - 1) / w); if (n++ == 0) { l = r = x; t = b = y }
    if (x < l) l = x; if (x > r) r = x; if (y < t) t = y; if (y > b) b = y } END { print l + 0, t + 0, r + 0, b + 0 }'
}
band_shows() { [ "$(band_count)" -gt 3000 ]; }
no_band() { [ "$(band_count)" -lt 50 ]; }
# The text's black in a rectangle: how many pixels, and the rows they span.
ink() {  # ink WIDTH HEIGHT X Y: prints COUNT TOP BOTTOM (rows counted on the screen)
  pixels_of "$1" "$2" "$3" "$4" | awk -v w="$1" -v y0="$4" '$1 + $2 + $3 < 30 { y = int((NR - 1) / w) + y0; if (n++ == 0) t = y; b = y }
    END { print n + 0, t + 0, b + 0 }'
}
# The overlay's middle, right of the Control Panel, where the text stands.
overlay_sum() { pixels_of 860 500 420 150 | md5sum | cut -d' ' -f1; }
picture_changed_from() { [ "$(overlay_sum)" != "$1" ]; }

click() {  # click X Y
  xdotool mousemove --sync "$1" "$2" click 1
}

# A key held until the overlay's picture changes: the drill polls the keys' state.
step_until_changed() {  # step_until_changed KEY
  local before
  before=$(overlay_sum)
  xdotool keydown "$1"
  local deadline=$((SECONDS + 20))
  until picture_changed_from "$before"; do
    if [ "$SECONDS" -gt "$deadline" ]; then
      xdotool keyup "$1"
      fail "the $1 arrow did not change the overlay"
    fi
    sleep 0.05
  done
  xdotool keyup "$1"
}

# Whether the screen shows the overlay's transparency, as the program judges it.
composited() { "$SELECTION" _NET_WM_CM_S0 0.01; }

start_app
cp=$(wait_control_panel)
# The overlay comes on the screen once the Control Panel is there.
overlay=
deadline=$((SECONDS + 10))
while [ -z "$overlay" ] && [ "$SECONDS" -le "$deadline" ]; do
  overlay=$(xdotool search --name "^Quizmere Overlay\$" 2>/dev/null | head -n 1 || true)
  [ -n "$overlay" ] || sleep 0.05
done
[ -n "$overlay" ] || fail "no overlay window"
[ "$(window_field "$overlay" "Absolute upper-left X")" = 0 ] || fail "the overlay is not at left 0"
[ "$(window_field "$overlay" "Absolute upper-left Y")" = 20 ] || fail "the overlay is not at top 20"
[ "$(window_field "$overlay" Width)" = 1280 ] || fail "the overlay is $(window_field "$overlay" Width) wide"
[ "$(window_field "$overlay" Height)" = 820 ] || fail "the overlay is $(window_field "$overlay" Height) high"

cx=$(window_field "$cp" "Absolute upper-left X")
cy=$(window_field "$cp" "Absolute upper-left Y")
menu=$(($(window_field "$cp" Height) - 208))  # the menu bar sits above the 208 high content

# A plain spot of the Control Panel, left of "Selected Test:", and one of the screen far from
# it and from the text. At start-up the overlay is on the screen but shows nothing: the Control
# Panel shows in its own colours, a light grey, not black nor washed.
panel_x=$((cx + 8))
panel_y=$((cy + menu + 150))
probe_x=1100
probe_y=120
light() { local c; IFS=, read -r -a c <<<"$(screen_pixel $panel_x $panel_y)"; [ "${c[0]}" -ge 200 ] && [ "${c[1]}" -ge 200 ] && [ "${c[2]}" -ge 200 ]; }
wait_until "the Control Panel is hidden at start-up: $(screen_pixel $panel_x $panel_y)" light
panel=$(screen_pixel $panel_x $panel_y)
screen_colour=$(screen_pixel $probe_x $probe_y)
no_band || fail "the overlay shows a band before anything was drawn"

# Selecting the default test stops the (not yet running) drill; See; Start.
click $((cx + 60)) $((cy + menu + 44))
click $((cx + 160)) $((cy + menu + 48))  # See
click $((cx + 60)) $((cy + menu + 178))  # Start
if composited; then
  wash=$(washed "$screen_colour")
  wait_until "Start did not wash the screen: $(screen_pixel $probe_x $probe_y), not $wash" pixel_is $probe_x $probe_y "$wash"
  pixel_is $panel_x $panel_y "$panel" || fail "the Control Panel is washed over: $(screen_pixel $panel_x $panel_y), not $panel"
  no_band || fail "a band where the wash should be"
  read -r black _ _ <<<"$(ink 860 500 420 150)"
else
  wait_until "Start showed no band with the text" band_shows
  pixel_is $probe_x $probe_y "$screen_colour" || fail "the screen beside the band is $(screen_pixel $probe_x $probe_y), not $screen_colour"
  # The band is the text's block: its rows are those of the text, its line boxes' height more.
  read -r left top right bottom <<<"$(band_box)"
  read -r black ink_top ink_bottom <<<"$(ink $((right - left + 1)) $((bottom - top + 1)) "$left" "$top")"
  [ "$top" -ge $((ink_top - 20)) ] && [ "$bottom" -le $((ink_bottom + 20)) ] ||
    fail "the band spans rows $top to $bottom, the text $ink_top to $ink_bottom"
fi
[ "$black" -gt 500 ] || fail "no text on the overlay ($black black pixels)"
pixel_is $panel_x $panel_y "$panel" || fail "the Control Panel is covered during the drill: $(screen_pixel $panel_x $panel_y), not $panel"

# XTEST, not --window: only real key presses show in the key state.
step_until_changed Right
pixel_is $panel_x $panel_y "$panel" || fail "the Control Panel is covered after a step"

if [ "$DESKTOP" = openbox ]; then
  # A compositing manager comes: the band stays until the next drawing, which washes the screen.
  xcompmgr >/dev/null 2>&1 &
  compositor=$!
  "$SELECTION" _NET_WM_CM_S0 20 || fail "xcompmgr did not start"
  wait_until "the band went when a compositing manager came" band_shows
  screen_colour=$(screen_pixel $probe_x $probe_y)
  wash=$(washed "$screen_colour")
  step_until_changed Left
  wait_until "the next drawing did not wash the screen: $(screen_pixel $probe_x $probe_y), not $wash" pixel_is $probe_x $probe_y "$wash"
  # It goes: the screen shows through at once, the text on its band.
  kill "$compositor"
  wait "$compositor" 2>/dev/null || true
  wait_until "the overlay hides the screen once the compositing manager is gone: $(screen_pixel $probe_x $probe_y)" \
    pixel_is_not $probe_x $probe_y "$wash"
  wait_until "no band once the compositing manager is gone" band_shows
  screen_colour=$(screen_pixel $probe_x $probe_y)
  pixel_is $panel_x $panel_y "$panel" || fail "the Control Panel is covered after the compositing manager went"
fi

# Stop, clicked on the Control Panel above the overlay, takes the overlay away.
click $((cx + 179)) $((cy + menu + 178))  # Stop
if composited; then
  wait_until "Stop did not take the wash away" pixel_is $probe_x $probe_y "$screen_colour"
else
  wait_until "Stop did not take the band away" no_band
fi

# Both, on a computer without sound: Start draws and then says "I can't speak that text." in a
# box that comes above the overlay.
click $((cx + 160)) $((cy + menu + 97))  # Both
click $((cx + 60)) $((cy + menu + 178))  # Start
box=
deadline=$((SECONDS + 20))
while [ -z "$box" ]; do
  [ "$SECONDS" -le "$deadline" ] || fail "no message box at Start in Both mode; the program's windows: $(window_names)"
  box=$(program_dialogs | head -n 1)
  sleep 0.1
done
bx=$(window_field "$box" "Absolute upper-left X")
by=$(window_field "$box" "Absolute upper-left Y")
bh=$(window_field "$box" Height)
# The box's own grey, where the overlay's text and band stand in the screen's middle.
wait_until "the message box is covered: $(screen_pixel $((bx + 4)) $((by + bh / 2)))" pixel_is $((bx + 4)) $((by + bh / 2)) "$panel"
[ -z "${SHOTS:-}" ] || import -window root "$SHOTS/box_$DESKTOP.png"
xdotool windowfocus --sync "$box" key Return 2>/dev/null || true
wait_until "the message box did not close" bash -c "! xwininfo -id $box 2>/dev/null | grep -q 'Map State: IsViewable'"
click $((cx + 179)) $((cy + menu + 178))  # Stop

"$XCLOSE" "$cp"
wait_exit
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
echo "e2e drill ($DESKTOP): passed"
