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
