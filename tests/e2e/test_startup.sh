#!/usr/bin/env bash
# First start, the Control Panel, closing it, and the next start where it stood.
source "$(dirname "$0")/lib.sh"

start_app
cp=$(wait_control_panel)

index=$CONFIG/Quizmere/testindex.txt
[ -f "$index" ] || fail "no test index was written"
[ "$(stat -c %s "$index")" = 13 ] || fail "the first index is not 13 bytes"
[ "$(cat "$index")" = "U.S. Capitals" ] || fail "the first index says: $(cat "$index")"

[ "$(window_field "$cp" Width)" = 239 ] || fail "the Control Panel is $(window_field "$cp" Width) wide"
[ "$(window_field "$cp" "Absolute upper-left X")" = 150 ] || fail "not at left 150"
[ "$(window_field "$cp" "Absolute upper-left Y")" = 150 ] || fail "not at top 150"

"$XCLOSE" "$cp"
wait_exit
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
[ "$(cat "$CONFIG/Quizmere/quizmere.txt")" = $'#Window1Position 150,150\n#MyMode See' ] ||
  fail "preferences: $(cat "$CONFIG/Quizmere/quizmere.txt")"

# The next start opens where the preferences say, with their mode.
printf '#Window1Position 60,80\n#MyMode Hear\n' >"$CONFIG/Quizmere/quizmere.txt"
start_app
cp=$(wait_control_panel)
[ "$(window_field "$cp" "Absolute upper-left X")" = 80 ] || fail "not at left 80"
[ "$(window_field "$cp" "Absolute upper-left Y")" = 60 ] || fail "not at top 60"
"$XCLOSE" "$cp"
wait_exit
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
[ "$(cat "$CONFIG/Quizmere/quizmere.txt")" = $'#Window1Position 60,80\n#MyMode Hear' ] ||
  fail "preferences: $(cat "$CONFIG/Quizmere/quizmere.txt")"
echo "e2e startup: passed"
