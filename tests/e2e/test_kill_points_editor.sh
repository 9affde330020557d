#!/usr/bin/env bash
# The program killed with SIGKILL while the Maintenance window stores tests: a test replaced under
# its name (the replace question answered OK with Return) and a new test saved. After each kill the
# index and every test file hold their old or their new content, and the index lists no test
# without its file.
# desktops: openbox
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/kill_points.sh"
[ -x "$KILL_AFTER" ] || fail "no kill helper given"

BIG_ROWS=${BIG_ROWS:-20000}

# Opens the Maintenance window; sets M to it and BAR to its menu bar's height.
open_maintenance_window() {
  M=$(open_maintenance "$(wait_control_panel)")
  BAR=$(($(window_field "$M" Height) - 557))
  [ "$BAR" -gt 0 ] || fail "the Maintenance window shows no menu bar"
  xdotool windowfocus --sync "$M"
}

# One Q/A set typed into the two fields and added.
add_qa() {  # add_qa QUESTION ANSWER
  click_in "$M" "$BAR" 120 400
  xdotool type --delay 1 "$1"
  click_in "$M" "$BAR" 340 400
  xdotool type --delay 1 "$2"
  click_in "$M" "$BAR" 72 527
}

# Prints the id of the visible dialog the program shows, waiting up to 10 s for it.
wait_dialog() {
  local box
  for _ in $(seq 1 500); do
    for box in $(program_dialogs); do
      echo "$box"
      return 0
    done
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before it asked: $(cat "$CONFIG/app.log")"
    sleep 0.02
  done
  fail "no question appeared"
}

# Waits (at most 10 s) until the files hold what they are to hold after the write.
wait_files() {  # wait_files FILE CONTENT_FILE...
  local i ok
  for _ in $(seq 1 2000); do
    ok=1
    for ((i = 1; i < $#; i += 2)); do
      local file=${!i} j=$((i + 1))
      cmp -s "$DATA/$file" "${!j}" || ok=0
    done
    [ "$ok" = 1 ] && return 0
    sleep 0.005
  done
  fail "the write did not end within 10 s"
}

# Every name in the index but the default test's has its test file.
listed_tests_have_files() {
  local name
  [ -f "$DATA/testindex.txt" ] || return 1
  while IFS= read -r name; do
    [ "$name" = "U.S. Capitals" ] || [ -f "$DATA/$name.txt" ] || return 1
  done <"$DATA/testindex.txt"
}

EXPECTED=$CONFIG/expected
mkdir -p "$EXPECTED"

# A test of many Q/A sets, selected, one set added, and saved under its own name: "Save Test" asks
# whether to replace it, and OK (reached with Shift+Tab, since Cancel is the default) with Return
# replaces its file and moves it to the end of the index.
big_test() {
  local i
  for ((i = 0; i < BIG_ROWS; i++)); do printf 'Old question %d about something\tOld answer %d\n' "$i" "$i"; done
}
big_test >"$EXPECTED/Mine.old"
{ cat "$EXPECTED/Mine.old"; printf 'Added question\tAdded answer\n'; } >"$EXPECTED/Mine.new"
printf 'U.S. Capitals\nOther\nMine\n' >"$EXPECTED/index.replaced"

replace_prepare() {
  mkdir -p "$DATA"
  printf 'U.S. Capitals\nMine\nOther\n' >"$DATA/testindex.txt"
  cp "$EXPECTED/Mine.old" "$DATA/Mine.txt"
  printf 'Other question\tOther answer\n' >"$DATA/Other.txt"
  printf '#Window1Position 150,150\n#MyMode See\n' >"$DATA/quizmere.txt"
}
replace_setup() {
  open_maintenance_window
  click_in "$M" "$BAR" 60 64  # the second row: Mine
  add_qa "Added question" "Added answer"
  click_in "$M" "$BAR" 283 155  # Save Test
  BOX=$(wait_dialog)
  xdotool windowfocus --sync "$BOX" key shift+Tab
}
replace_act() { xdotool key --window "$BOX" Return 2>/dev/null || true; }
replace_settle() { wait_files testindex.txt "$EXPECTED/index.replaced" Mine.txt "$EXPECTED/Mine.new"; }
replace_watched=(testindex.txt Mine.txt Other.txt quizmere.txt)
replace_invariant() { listed_tests_have_files; }
run_kill_points replace
cmp -s "$KP_NEW/Mine.txt" "$EXPECTED/Mine.new" || fail "the replace wrote: $(tail -n 2 "$KP_NEW/Mine.txt")"

# A new test typed in and saved with "Save Test": its file, then the index that lists it.
printf 'U.S. Capitals\nMine\nFresh\n' >"$EXPECTED/index.fresh"
printf 'Fresh question\tFresh answer\n' >"$EXPECTED/Fresh.new"
fresh_prepare() {
  mkdir -p "$DATA"
  printf 'U.S. Capitals\nMine\n' >"$DATA/testindex.txt"
  cp "$EXPECTED/Mine.old" "$DATA/Mine.txt"
}
fresh_setup() {
  open_maintenance_window
  click_in "$M" "$BAR" 159 154
  xdotool type --delay 1 "Fresh"
  add_qa "Fresh question" "Fresh answer"
  xdotool mousemove --window "$M" 283 $((155 + BAR))
}
fresh_act() { xdotool click 1 2>/dev/null || true; }
fresh_settle() { wait_files testindex.txt "$EXPECTED/index.fresh" Fresh.txt "$EXPECTED/Fresh.new"; }
fresh_watched=(testindex.txt Fresh.txt Mine.txt)
fresh_invariant() { listed_tests_have_files; }
run_kill_points fresh
echo "e2e kill points in the editor: passed"
