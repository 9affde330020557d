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
    for box in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null || true); do
      if xprop -id "$box" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG; then
        echo "dismissing a message box" >&2
        xdotool windowfocus --sync "$box" key Return 2>/dev/null || true
      fi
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

# Maintenance > Show Maintenance through the Control Panel's menu bar (the Maintenance menu has no
# access key: it is reached from the File menu). A busy machine may open the menu after the arrow
# keys were sent, so it tries again, up to three times. Prints the Maintenance window's id.
open_maintenance() {  # open_maintenance CONTROL_PANEL_ID
  local cp=$1 m
  for _ in 1 2 3; do
    xdotool windowfocus --sync "$cp" 2>/dev/null || true
    xdotool key alt+f
    sleep 0.4
    xdotool key Right
    sleep 0.2
    xdotool key Right
    sleep 0.2
    xdotool key Return
    for _ in $(seq 1 50); do
      m=$(xdotool search --onlyvisible --name "^Quizmere Maintenance\$" 2>/dev/null | head -n 1 || true)
      if [ -n "$m" ]; then
        echo "$m"
        return 0
      fi
      sleep 0.1
    done
    xdotool key Escape Escape
  done
  fail "no Maintenance window appeared"
}
