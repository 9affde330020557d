#!/usr/bin/env bash
# Making a test in the Maintenance window, walking its controls with Tab, and drilling the test
# from the Control Panel afterwards.
# desktops: bare openbox
source "$(dirname "$0")/lib.sh"

# Waits up to 10 s for a command to succeed.
wait_for() {  # wait_for WHAT COMMAND...
  local what=$1 deadline=$((SECONDS + 10))
  shift
  while [ "$SECONDS" -le "$deadline" ]; do
    "$@" && return 0
    sleep 0.05
  done
  fail "$what"
}

start_app
cp=$(wait_control_panel)

m=$(open_maintenance "$cp")
wait_for "the Maintenance window is $(window_field "$m" Width) wide" test "$(window_field "$m" Width)" = 465
bar=$(($(window_field "$m" Height) - 557))
[ "$bar" -gt 0 ] || fail "the Maintenance window shows no menu bar above its 557 high content"

# The name, one Q/A set, "Add Q/A", "Save Test".
click_in "$m" "$bar" 159 154
xdotool type --delay 20 "E2E Birds"
click_in "$m" "$bar" 120 400
xdotool type --delay 20 "Which bird is red?"
click_in "$m" "$bar" 340 400
xdotool type --delay 20 "Robin"
click_in "$m" "$bar" 72 527
click_in "$m" "$bar" 283 155

index=$CONFIG/Quizmere/testindex.txt
test_file="$CONFIG/Quizmere/E2E Birds.txt"
index_lists_it() { [ "$(cat "$index" 2>/dev/null)" = $'U.S. Capitals\nE2E Birds' ]; }
wait_for "the test index says: $(cat "$index")" index_lists_it
[ "$(tail -c 1 "$index" | od -An -c | tr -d ' ')" = '\n' ] || fail "the index's last line has no line feed"
[ -f "$test_file" ] || fail "no test file was written: $(ls "$CONFIG/Quizmere")"
[ "$(cat "$test_file")" = $'Which bird is red?\tRobin' ] || fail "the test file says: $(cat "$test_file")"

# What "Test Name:" holds: the test that is loaded.
loaded_test() {
  click_in "$m" "$bar" 159 154
  copy_focused_text
}
# Tab round every control from the list of tests, and Shift+Tab round the other way: the test
# loaded stays loaded. Then Down in the list selects the next one, as arrow keys do in a list.
click_in "$m" "$bar" 60 45  # the first row, the default test
for _ in $(seq 1 13); do xdotool key Tab; done
got=$(loaded_test)
[ "$got" = "U.S. Capitals" ] || fail "Tab from the list of tests loaded \"$got\""
click_in "$m" "$bar" 60 64  # the second row: E2E Birds
for _ in $(seq 1 13); do xdotool key shift+Tab; done
got=$(loaded_test)
[ "$got" = "E2E Birds" ] || fail "Shift+Tab from the list of tests loaded \"$got\""
click_in "$m" "$bar" 60 45  # the first row, the default test
xdotool key Down
got=$(loaded_test)
[ "$got" = "E2E Birds" ] || fail "Down in the list of tests loaded \"$got\""

"$XCLOSE" "$m"
maintenance_gone() { ! xdotool search --onlyvisible --name "^Quizmere Maintenance\$" >/dev/null 2>&1; }
wait_for "the Maintenance window did not close" maintenance_gone
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended when the Maintenance window closed"

# The Control Panel lists the new test second; selecting it shows its name in "Selected Test:".
cp_bar=$(($(window_field "$cp" Height) - 208))
selected_ink() {  # how dark the text inside the "Selected Test:" field is, 1 being white
  import -window "$cp" png:- 2>/dev/null |
    convert png:- -crop 90x14+124+$((134 + cp_bar)) -colorspace Gray -format '%[fx:mean]' info:
}
darker() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(b < a - 0.001) }'; }
# Waits up to 10 s until the field's text is darker than when empty and not the one before.
wait_ink() {  # wait_ink EMPTY_INK OTHER_INK
  local deadline=$((SECONDS + 10)) ink
  while [ "$SECONDS" -le "$deadline" ]; do
    ink=$(selected_ink)
    if darker "$1" "$ink" && [ "$ink" != "$2" ]; then
      echo "$ink"
      return 0
    fi
    sleep 0.05
  done
  return 1
}
empty_ink=$(selected_ink)
click_in "$cp" "$cp_bar" 60 45   # row 0, the default test
default_ink=$(wait_ink "$empty_ink" "$empty_ink") || fail "selecting the default test showed no name"
click_in "$cp" "$cp_bar" 60 65   # row 1, one row of 19 pixels lower
wait_ink "$empty_ink" "$default_ink" >/dev/null || fail "selecting the new test showed no name, or still the default test's"
[ "$(copy_focused_text)" = "E2E Birds" ] || fail "\"Selected Test:\" does not name the new test"
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended after the new test was selected"

"$XCLOSE" "$cp"
wait_exit
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
echo "e2e editor: passed"
