#!/usr/bin/env bash
# Runs a command on a desktop inside the current X server: a window manager (openbox) and, with
# --compositor, a compositing manager (xcompmgr) too, as a user's session has them. Each is waited
# for until it owns its X selection, so the command never meets a desktop that is half there.
#   desktop.sh X11_SELECTION_HELPER [--compositor] COMMAND...
set -euo pipefail

selection=$1
shift
compositor=
if [ "${1:-}" = --compositor ]; then
  compositor=1
  shift
fi

pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
"$selection" WM_S0 20 || { echo "desktop.sh: openbox did not start" >&2; exit 1; }

if [ -n "$compositor" ]; then
  xcompmgr >/dev/null 2>&1 &
  pids+=($!)
  "$selection" _NET_WM_CM_S0 20 || { echo "desktop.sh: xcompmgr did not start" >&2; exit 1; }
fi

# Not exec: the desktop's programs go when the command is done.
"$@"
