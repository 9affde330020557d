#!/usr/bin/env bash
# Hostile preferences through the real program on X11: it opens, closes with exit code 0 and
# writes its two lines into the data folder, and nothing else in the configuration folder changes.
# desktops: bare openbox
source "$(dirname "$0")/lib.sh"

DATA=$CONFIG/Quizmere
outside() {  # what the program must leave alone: all but its data folder, its output and runtime folder
  find "$CONFIG" \( -path "$DATA" -o -path "$XDG_RUNTIME_DIR" -o -path "$CONFIG/app.log" \) -prune -o -type f -print0 |
    sort -z | xargs -0 -r sha1sum
}
echo "left alone" >"$CONFIG/neighbour.txt"

# Where the window's content area stands once it has stopped moving, as the preferences write it:
# "TOP,LEFT".
settled_position() {  # settled_position ID
  local last= now deadline=$((SECONDS + 10))
  while [ "$SECONDS" -le "$deadline" ]; do
    now="$(window_field "$1" "Absolute upper-left Y"),$(window_field "$1" "Absolute upper-left X")"
    [ "$now" = "$last" ] && break
    last=$now
    sleep 0.2
  done
  echo "$now"
}

# check_case NAME FIRST_LINE: with the preferences in place, start, close, and look. A FIRST_LINE
# of "where it stands" is the position the window has on the screen when it is closed.
check_case() {
  local name=$1 first=$2 before
  before=$(outside)
  start_app
  local cp
  cp=$(wait_control_panel)
  [ "$first" != "where it stands" ] || first="#Window1Position $(settled_position "$cp")"
  "$XCLOSE" "$cp"
  wait_exit
  [ "$EXIT_CODE" = 0 ] || fail "$name: exit code $EXIT_CODE: $(cat "$CONFIG/app.log")"
  [ "$(wc -l <"$DATA/quizmere.txt")" = 2 ] || fail "$name: the saved file has not two lines"
  [ "$(head -n 1 "$DATA/quizmere.txt")" = "$first" ] || fail "$name: saved $(head -n 1 "$DATA/quizmere.txt")"
  [ "$(outside)" = "$before" ] || fail "$name: files outside the data folder changed"
  [ "$(find "$DATA" -type f | wc -l)" = 2 ] || fail "$name: the data folder holds $(ls -A "$DATA")"
}

mkdir -p "$DATA"
printf 'U.S. Capitals\n' >"$DATA/testindex.txt"

# X11 keeps positions in 16 bits: the extremes come back as its limits. A window manager keeps
# a window on the screen instead: it is saved where it stands.
printf '#Window1Position 99999999999,-1e999\n#MyMode Hear\n' >"$DATA/quizmere.txt"
if [ "${QUIZMERE_E2E_DESKTOP:-bare}" = bare ]; then
  check_case "numbers out of range" "#Window1Position 32767,-32767"
else
  check_case "numbers out of range" "where it stands"
fi
[ "$(sed -n 2p "$DATA/quizmere.txt")" = "#MyMode Hear" ] || fail "mode lost"

# Every byte value, over and over, behind a "#" so that the reader goes into it.
bytes=$(for i in $(seq 0 255); do printf '\\%03o' "$i"; done)
{ printf '#'; for _ in $(seq 1 4096); do printf "$bytes"; done; printf '\n#MyMode Hear\n'; } >"$DATA/quizmere.txt"
check_case "binary" "#Window1Position 0,0"

{ printf '#MyMode '; head -c 1048576 /dev/zero | tr '\0' 'm'; printf '\n#Window1Position 40,50\n'; } >"$DATA/quizmere.txt"
check_case "a mode of 1 MB" "#Window1Position 40,50"
[ "$(sed -n 2p "$DATA/quizmere.txt" | wc -c)" = $((8 + 1048576 + 1)) ] || fail "the long mode did not survive"
echo "e2e hostile preferences: passed"
