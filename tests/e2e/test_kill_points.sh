#!/usr/bin/env bash
# The program killed with SIGKILL while it writes its data files: at its first start (the data
# folder and its first test index) and when the Control Panel closes (the preferences file).
# desktops: openbox
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/kill_points.sh"
[ -x "$KILL_AFTER" ] || fail "no kill helper given"

# First start: the data folder is missing; the first test index is written before the window opens.
first_start_prepare() { :; }
first_start_settle() { wait_control_panel >/dev/null; }
first_start_watched=(testindex.txt)
first_start_invariant() { [ ! -e "$DATA" ] || [ -f "$DATA/testindex.txt" ]; }
run_kill_points first_start
[ "$(cat "$KP_NEW/testindex.txt")" = "U.S. Capitals" ] || fail "first start wrote: $(cat "$KP_NEW/testindex.txt")"

# Closing the Control Panel replaces a hand-edited preferences file with its two lines.
prefs_at_close_prepare() {
  mkdir -p "$DATA"
  printf 'U.S. Capitals\nMine\n' >"$DATA/testindex.txt"
  printf "'hand edited\n#Window1Position 60,80\n#Extra gone after the next save\n#MyMode Hear\n" >"$DATA/quizmere.txt"
}
prefs_at_close_setup() { CP=$(wait_control_panel); }
prefs_at_close_act() { "$XCLOSE" "$CP" 2>/dev/null || true; }
prefs_at_close_watched=(quizmere.txt testindex.txt)
run_kill_points prefs_at_close
[ "$(cat "$KP_NEW/quizmere.txt")" = $'#Window1Position 60,80\n#MyMode Hear' ] ||
  fail "the close wrote: $(cat "$KP_NEW/quizmere.txt")"

# The first close of all writes a preferences file where there was none.
prefs_first_close_prepare() {
  mkdir -p "$DATA"
  printf 'U.S. Capitals\n' >"$DATA/testindex.txt"
}
prefs_first_close_setup() { CP=$(wait_control_panel); }
prefs_first_close_act() { "$XCLOSE" "$CP" 2>/dev/null || true; }
prefs_first_close_watched=(quizmere.txt)
run_kill_points prefs_first_close
echo "e2e kill points: passed"
