# Shared by the end-to-end tests: each runs under its own Xvfb (xvfb-run), with the program
# at $1, the close helper at $2, the kill helper at $3, and a temporary configuration folder.
set -euo pipefail

APP=$1
XCLOSE=$2
KILL_AFTER=${3:-}
CONFIG=$(mktemp -d)
export XDG_CONFIG_HOME=$CONFIG
export XDG_RUNTIME_DIR=$CONFIG/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
APP_PID=

cleanup() {
  if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then kill -9 "$APP_PID" 2>/dev/null || true; fi
  rm -rf "$CONFIG"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

start_app() {
  "$APP" >"$CONFIG/app.log" 2>&1 &
  APP_PID=$!
}

# Prints the id of the visible window with this exact title, waiting up to 20 s for it.
wait_window() {
  local title=$1 id
  for _ in $(seq 1 200); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before \"$title\" appeared: $(cat "$CONFIG/app.log")"
    sleep 0.1
  done
  fail "no window \"$title\" appeared"
}

# Waits up to 10 s for the program to end; its exit code goes into EXIT_CODE.
wait_exit() {
  EXIT_CODE=0
  local waited=0
  while kill -0 "$APP_PID" 2>/dev/null; do
    [ "$waited" -lt 100 ] || fail "the program did not end"
    sleep 0.1
    waited=$((waited + 1))
  done
  wait "$APP_PID" || EXIT_CODE=$?
  APP_PID=
}

window_field() {  # window_field ID "Absolute upper-left X"
  xwininfo -id "$1" | sed -n "s/^ *$2: *//p"
}

# The ids of the program's visible windows.
program_windows() {
  xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null || true
}

# Of those, its dialogs: message boxes and questions.
program_dialogs() {
  local w
  for w in $(program_windows); do
    if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG; then echo "$w"; fi
  done
}

# Waits up to 20 s for the window with this exact title, pressing Return on every message box the
# program shows meanwhile: at start-up a computer without sound says "Speech is not available on
# this computer configuration." before the Control Panel opens. Prints the window's id.
dismiss_message_boxes() {
  local title=$1 id box
  for _ in $(seq 1 200); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    for box in $(program_dialogs); do
      echo "dismissing a message box" >&2
      xdotool windowfocus --sync "$box" key Return 2>/dev/null || true
      # A Return that comes as the box appears may be lost, so it is pressed again if the box
      # stays; but a second Return while a slow program is still closing the box would go to the
      # window below it and press its default button: the box has a second to go first.
      for _ in $(seq 1 10); do
        xwininfo -id "$box" 2>/dev/null | grep -q 'Map State: IsViewable' || break
        sleep 0.1
      done
    done
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before \"$title\" appeared: $(cat "$CONFIG/app.log")"
    sleep 0.1
  done
  fail "no window \"$title\" appeared"
}

# Clicks at a point of a window's content area, below its menu bar of this height.
click_in() {  # click_in WINDOW_ID MENU_BAR_HEIGHT X Y
  xdotool mousemove --window "$1" "$3" $(($4 + $2)) click 1
}

# Prints the colour of one pixel of the whole screen as "R,G,B" (0 to 255).
screen_pixel() {  # screen_pixel X Y
  import -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- | sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | head -n 1
}

# The Control Panel's window id, once start-up's message boxes (a computer without sound says so)
# have been answered.
wait_control_panel() {
  dismiss_message_boxes "Quizmere Control Panel"
}

# The program's visible windows, by id and title, for a failure's message.
window_names() {
  local w
  for w in $(program_windows); do
    printf '[%s "%s"] ' "$w" "$(xdotool getwindowname "$w" 2>/dev/null || true)"
  done
}

# The ids of the program's menus that are open now. A menu is a window of its own that bypasses
# the window manager, as the overlay does; its window type can't tell it, since Qt sets none on a
# menu whose window it makes anew.
open_menus() {
  local w
  for w in $(program_windows); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null || true)" != "Quizmere Overlay" ] || continue
    if xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes'; then echo "$w"; fi
  done
}

# Waits up to 10 s until a listing (a function that prints window ids) names a window; prints the
# first one.
wait_listed() {  # wait_listed FUNCTION
  local w deadline=$((SECONDS + 10))
  while [ "$SECONDS" -le "$deadline" ]; do
    for w in $("$1"); do
      echo "$w"
      return 0
    done
    sleep 0.05
  done
  return 1
}

# Waits up to 10 s for one of the program's menus to open; prints its id.
wait_menu() { wait_listed open_menus; }

# Maintenance > Show Maintenance with the mouse, through the Control Panel's menu bar: its
# "Maintenance" title spans x 79 to 164 there. Each click waits until what it clicks is on the
# screen, since a busy machine opens menus late, and a click sent before that lands elsewhere. It
# tries again, up to three times. Prints the Maintenance window's id.
open_maintenance() {  # open_maintenance CONTROL_PANEL_ID
  local cp=$1 m menu deadline i
  for _ in 1 2 3; do
    xdotool mousemove --window "$cp" 110 9 click 1
    if menu=$(wait_menu); then
      # Its only item, in the middle of the menu.
      xdotool mousemove --window "$menu" 30 $(($(window_field "$menu" Height) / 2)) click 1
      deadline=$((SECONDS + 20))
      while [ "$SECONDS" -le "$deadline" ]; do
        m=$(xdotool search --onlyvisible --name "^Quizmere Maintenance\$" 2>/dev/null | head -n 1 || true)
        if [ -n "$m" ]; then
          echo "$m"
          return 0
        fi
        sleep 0.1
      done
    fi
    echo "opening the Maintenance window again; the program's windows: $(window_names)" >&2
    for i in 1 2 3 4; do
      [ -n "$(open_menus)" ] || break
      xdotool key Escape
      sleep 0.2
    done
  done
  fail "no Maintenance window appeared; the program's windows: $(window_names)"
}

# What the focused control holds, taken with Select All and Copy (Ctrl+A, Ctrl+C) through the
# clipboard; "(nothing was copied)" when nothing came within 10 s. The clipboard's owner answers
# only after it has handled the keys typed before, so this also waits for those.
NOTHING_COPIED="(nothing was copied)"
copy_focused_text() {
  local got deadline=$((SECONDS + 10))
  # xclip stays behind to serve what it was given: it must not hold this function's output open.
  printf '%s' "$NOTHING_COPIED" | xclip -selection clipboard -i >/dev/null 2>&1
  xdotool key --clearmodifiers ctrl+a ctrl+c
  while [ "$SECONDS" -le "$deadline" ]; do
    got=$(timeout 5 xclip -selection clipboard -o 2>/dev/null || true)
    if [ "$got" != "$NOTHING_COPIED" ]; then
      printf '%s' "$got"
      return 0
    fi
    sleep 0.1
  done
  printf '%s' "$NOTHING_COPIED"
}
