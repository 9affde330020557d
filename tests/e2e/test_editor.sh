#!/usr/bin/env bash
# Making a test in the Maintenance window, and drilling it from the Control Panel afterwards.
source "$(dirname "$0")/lib.sh"

start_app
cp=$(wait_control_panel)

m=$(open_maintenance "$cp")
sleep 0.3

[ "$(window_field "$m" Width)" = 465 ] || fail "the Maintenance window is $(window_field "$m" Width) wide"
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
sleep 0.2
click_in "$m" "$bar" 283 155
sleep 0.3

index=$CONFIG/Quizmere/testindex.txt
test_file="$CONFIG/Quizmere/E2E Birds.txt"
[ "$(cat "$index")" = $'U.S. Capitals\nE2E Birds' ] || fail "the test index says: $(cat "$index")"
[ "$(tail -c 1 "$index" | od -An -c | tr -d ' ')" = '\n' ] || fail "the index's last line has no line feed"
[ -f "$test_file" ] || fail "no test file was written: $(ls "$CONFIG/Quizmere")"
[ "$(cat "$test_file")" = $'Which bird is red?\tRobin' ] || fail "the test file says: $(cat "$test_file")"

"$XCLOSE" "$m"
for _ in $(seq 1 50); do
  xdotool search --onlyvisible --name "^Quizmere Maintenance\$" >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name "^Quizmere Maintenance\$" >/dev/null 2>&1 && fail "the Maintenance window did not close"
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended when the Maintenance window closed"

# The Control Panel lists the new test second; selecting it shows its name in "Selected Test:".
cp_bar=$(($(window_field "$cp" Height) - 208))
selected_ink() {  # how dark the text inside the "Selected Test:" field is, 1 being white
  import -window "$cp" png:- 2>/dev/null |
    convert png:- -crop 90x14+124+$((134 + cp_bar)) -colorspace Gray -format '%[fx:mean]' info:
}
darker() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(b < a - 0.001) }'; }
empty_ink=$(selected_ink)
click_in "$cp" "$cp_bar" 60 45   # row 0, the default test
sleep 0.3
default_ink=$(selected_ink)
darker "$empty_ink" "$default_ink" || fail "selecting the default test showed no name ($empty_ink, $default_ink)"
click_in "$cp" "$cp_bar" 60 65   # row 1, one row of 19 pixels lower
sleep 0.3
new_ink=$(selected_ink)
darker "$empty_ink" "$new_ink" || fail "selecting the new test showed no name"
[ "$new_ink" != "$default_ink" ] || fail "selecting the new test still shows the default test"
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended after the new test was selected"

"$XCLOSE" "$cp"
wait_exit
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
echo "e2e editor: passed"
