#!/usr/bin/env bash
# Keys typed into the Control Panel change nothing there: not at start-up, not after a test is
# selected, not during a drill. Return still presses the default button, a click still selects
# a test, and "Selected Test:" can be copied but not cut, pasted into or deleted. Real key events
# on the real program, under a window manager.
# desktops: openbox
source "$(dirname "$0")/lib.sh"

DATA=$CONFIG/Quizmere
mkdir -p "$DATA"
printf 'U.S. Capitals\nAlpha\nBeta\n' >"$DATA/testindex.txt"
printf 'Alpha question\tAlpha answer\nSecond alpha\tAnswer\n' >"$DATA/Alpha.txt"
printf 'Beta question\tBeta answer\n' >"$DATA/Beta.txt"
printf '#Window1Position 150,150\n#MyMode See\n' >"$DATA/quizmere.txt"

# Every key but Return, as a user might type them into the window. Arrow keys, letters that begin
# the tests' names, and the keys that move the focus or press a button elsewhere.
KEYS=(Down Down Up Left Right a b u Home End Next Prior space Tab shift+Tab Down)

start_app
cp=$(wait_control_panel)
bar=$(($(window_field "$cp" Height) - 208))
xdotool windowfocus --sync "$cp"

overlay_shown() {
  local w
  for w in $(xdotool search --name "^Quizmere Overlay\$" 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
  done
  return 1
}

wait_overlay() {  # wait_overlay shown|hidden: up to 10 s
  local deadline=$((SECONDS + 10))
  while [ "$SECONDS" -le "$deadline" ]; do
    if overlay_shown; then [ "$1" = shown ] && return 0; else [ "$1" = hidden ] && return 0; fi
    sleep 0.05
  done
  fail "the overlay is not $1 (the program's windows: $(window_names))"
}

# Waits up to 10 s for one of the program's message boxes; prints its id.
wait_box() { wait_listed program_dialogs; }

close_box() {  # close_box ID: Return on it, and wait until it has gone
  local deadline=$((SECONDS + 10))
  xdotool windowfocus --sync "$1" key Return 2>/dev/null || true
  while [ "$SECONDS" -le "$deadline" ]; do
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
    sleep 0.1
  done
  fail "the message box did not close"
}

expect_selected() {  # expect_selected NAME WHEN
  local got
  got=$(copy_focused_text)  # the program keeps the focus on "Selected Test:"
  [ "$got" = "$1" ] || fail "$2: \"Selected Test:\" holds \"$got\", not \"$1\""
}

type_keys() {
  local k
  for k in "${KEYS[@]}"; do xdotool key --clearmodifiers "$k"; done
}

# At start-up no test is selected; keys must not select one. Start then says so.
type_keys
click_in "$cp" "$bar" 60 178  # Start
box=$(wait_box) || fail "keys typed at start-up selected a test: Start began a drill"
close_box "$box"

# A click on the mode that is on, then keys: no other mode is chosen.
click_in "$cp" "$bar" 170 48  # See
type_keys

# A click selects a test; keys then change nothing.
click_in "$cp" "$bar" 60 64  # the second row: Alpha
expect_selected Alpha "a click on Alpha"
type_keys
expect_selected Alpha "keys typed after a selection"

# During a drill: Up twice, 1.3 s apart, as the issue tells it; the drill goes on.
click_in "$cp" "$bar" 60 178  # Start
wait_overlay shown
xdotool key Up
sleep 1.3
xdotool key Up
expect_selected Alpha "Up twice during a drill"
overlay_shown || fail "Up twice during a drill stopped it"
type_keys
expect_selected Alpha "keys typed during a drill"
overlay_shown || fail "keys typed during a drill stopped it"
[ -z "$(program_dialogs)" ] || fail "keys typed during a drill showed a message box"

# Return presses the default button: Stop during the drill, then Start.
xdotool key Return
wait_overlay hidden
xdotool key Return
wait_overlay shown
xdotool key Return
wait_overlay hidden

# The read-only field refuses Cut, Paste and Delete from the keyboard; Start still drills Alpha.
printf 'Beta' | xclip -selection clipboard -i >/dev/null 2>&1
xdotool key --clearmodifiers ctrl+a ctrl+v ctrl+a ctrl+x ctrl+a Delete ctrl+a BackSpace
expect_selected Alpha "Cut, Paste and Delete in \"Selected Test:\""
click_in "$cp" "$bar" 60 178  # Start
wait_overlay shown
[ -z "$(program_dialogs)" ] || fail "Start after Cut, Paste and Delete showed a message box"
click_in "$cp" "$bar" 179 178  # Stop
wait_overlay hidden

"$XCLOSE" "$cp"
wait_exit
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
[ "$(sed -n 2p "$DATA/quizmere.txt")" = "#MyMode See" ] ||
  fail "keys typed into the Control Panel changed the mode: $(sed -n 2p "$DATA/quizmere.txt")"
echo "e2e keys: passed"
