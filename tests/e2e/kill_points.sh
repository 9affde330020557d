# Kill points: the real program is killed with SIGKILL at many moments while it writes its data
# files; after each kill every watched file must hold its old or its new content, never a cut or
# an empty one (files of one save may differ in which of the two they hold). Sourced after lib.sh.
#
# A scenario NAME is a few shell functions and one array:
#   NAME_prepare   puts the old files into $DATA, the data folder (it starts out missing)
#   NAME_setup     optional: drives the started program up to just before the write (not timed)
#   NAME_act       optional: asks for the write. The kill may come at any moment while it runs,
#                  so each of its commands must put up with a program that is gone (`|| true`).
#                  Without NAME_act the write is the program's own start-up, and the kill
#                  points are counted from the moment the program is started.
#   NAME_settle    optional: waits until the write is done, in the reference run; without it
#                  that run waits for the program to end
#   NAME_watched   (array) the names of the files in $DATA that must be old or new after a kill
#   NAME_invariant optional: fails (returns non-zero) when what a kill left breaks a rule beyond
#                  old-or-new, such as "a data folder always holds its index"
#
# run_kill_points NAME [POINTS] first runs the scenario to its end to learn the new content and
# how long the write takes, then kills the program at POINTS moments (default $KILL_POINTS, else
# 16) from the act's start to one and a half times that long, closer together at the start. It
# fails on any cut file, and when the moments did not span the write (no kill left everything
# old, or none left everything new). The reference run's new files stay in $KP_NEW for checks.

DATA=$CONFIG/Quizmere
KP_ROOT=$CONFIG/kill-points
KP_OLD=$KP_ROOT/old
KP_NEW=$KP_ROOT/new

_kp_snapshot() {  # _kp_snapshot FOLDER FILE...: copies the files; a missing one leaves a marker
  local folder=$1 name
  shift
  rm -rf "$folder" && mkdir -p "$folder"
  for name in "$@"; do
    if [ -e "$DATA/$name" ]; then cp "$DATA/$name" "$folder/$name"; else : >"$folder/$name.missing"; fi
  done
}

_kp_same() {  # _kp_same FOLDER FILE: whether the file is as in the snapshot
  if [ -e "$1/$2.missing" ]; then [ ! -e "$DATA/$2" ]; else [ -f "$DATA/$2" ] && cmp -s "$1/$2" "$DATA/$2"; fi
}

_kp_us() { local t=${EPOCHREALTIME/./}; echo "$((10#$t))"; }

_kp_fresh() {
  rm -rf "$DATA"
  "$1_prepare"
}

run_kill_points() {
  local scenario=$1 points=${2:-${KILL_POINTS:-16}}
  local -n watched="${scenario}_watched"
  local has_act=0 t0 t1 span i delay name differs=0
  declare -F "${scenario}_act" >/dev/null && has_act=1

  # The reference run: no kill, to learn the new content and the time it takes.
  _kp_fresh "$scenario"
  _kp_snapshot "$KP_OLD" "${watched[@]}"
  if [ "$has_act" = 1 ]; then
    start_app
    if declare -F "${scenario}_setup" >/dev/null; then "${scenario}_setup"; fi
    t0=$(_kp_us)
    "${scenario}_act"
  else
    t0=$(_kp_us)
    start_app
  fi
  if declare -F "${scenario}_settle" >/dev/null; then "${scenario}_settle"; else wait "$APP_PID" || true; fi
  t1=$(_kp_us)
  span=$((t1 - t0))
  if kill -0 "$APP_PID" 2>/dev/null; then kill -9 "$APP_PID" 2>/dev/null || true; fi
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=
  _kp_snapshot "$KP_NEW" "${watched[@]}"
  local -A unchanged=()
  for name in "${watched[@]}"; do
    if _kp_same "$KP_OLD" "$name"; then
      unchanged[$name]=1
    else
      differs=1
    fi
  done
  [ "$differs" = 1 ] || fail "kill points $scenario: the reference run changed none of the watched files"

  local all_old=0 all_new=0 mixed=0 torn=0 leftovers=0 state file_state
  for ((i = 0; i < points; i++)); do
    # Closer together early on, where a write that an act asks for happens.
    delay=$((points > 1 ? i * i * span * 3 / 2 / ((points - 1) * (points - 1)) : 0))
    _kp_fresh "$scenario"
    if [ "$has_act" = 1 ]; then
      start_app
      if declare -F "${scenario}_setup" >/dev/null; then "${scenario}_setup"; fi
      "$KILL_AFTER" "$APP_PID" "$delay" &
      local killer=$!
      "${scenario}_act" || true
      wait "$killer" || true
      wait "$APP_PID" 2>/dev/null || true
    else
      "$KILL_AFTER" -x "$delay" "$APP" >"$CONFIG/app.log" 2>&1 || true
    fi
    APP_PID=

    state=
    for name in "${watched[@]}"; do
      # A file that the write leaves as it was must simply stay so; it tells nothing of the moment.
      if [ -n "${unchanged[$name]:-}" ]; then
        _kp_same "$KP_OLD" "$name" && continue
        file_state=torn
      elif _kp_same "$KP_OLD" "$name"; then file_state=old
      elif _kp_same "$KP_NEW" "$name"; then file_state=new
      else
        file_state=torn
      fi
      if [ "$file_state" = torn ]; then
        torn=$((torn + 1))
        echo "kill point $i (${delay} us): $name is neither old nor new:" >&2
        if [ -e "$DATA/$name" ]; then head -c 200 "$DATA/$name" | od -c | head -n 8 >&2; else echo "(missing)" >&2; fi
      fi
      case "$state" in "") state=$file_state ;; "$file_state") ;; *) state=mixed ;; esac
    done
    case "$state" in old) all_old=$((all_old + 1)) ;; new) all_new=$((all_new + 1)) ;; *) mixed=$((mixed + 1)) ;; esac
    if declare -F "${scenario}_invariant" >/dev/null && ! "${scenario}_invariant"; then
      torn=$((torn + 1))
      echo "kill point $i (${delay} us): the data folder breaks its rule: $(ls -A "$DATA" 2>&1)" >&2
    fi
    # What a kill leaves besides the watched files: the temporary file of a write cut short.
    if [ -d "$DATA" ]; then
      leftovers=$((leftovers + $(find "$DATA" -maxdepth 1 -type f -name '*.??????' | wc -l)))
    fi
  done

  echo "kill points $scenario: $points tried over $((span * 3 / 2)) us (all old: $all_old, all new: $all_new," \
    "mixed: $mixed), cut files: $torn, left-over temporary files: $leftovers"
  [ "$torn" = 0 ] || fail "kill points $scenario: $torn cut files"
  [ "$all_old" -gt 0 ] && [ "$all_new" -gt 0 ] ||
    fail "kill points $scenario: the kills did not span the write (all old: $all_old, all new: $all_new)"
}
