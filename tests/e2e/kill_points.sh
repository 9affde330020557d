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
# fails on any cut file. The moments must span the write: some kill left everything old and some
# everything new. A busy machine may write later than in the reference run, so while no kill has
# left everything new, more kills come, each twice as late as the one before; only when a kill
# $KP_LATEST_US (30 s) after the act still finds an old file has the write not happened, which
# fails. A write quicker than the first kill is no fault: the kill at the act's start is tried a
# few more times, and then the run says so and goes on. The reference run's new files stay in
# $KP_NEW for checks.

DATA=$CONFIG/Quizmere
KP_LATEST_US=${KP_LATEST_US:-30000000}
KP_ROOT=$CONFIG/kill-points
declare -A _kp_unchanged=()  # the watched files that the write leaves as they were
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

# One kill: a fresh run of the scenario killed DELAY us after the act starts (after the program
# starts when there is no act); adds what the kill left to the KP_* counts.
_kp_kill_at() {  # _kp_kill_at NAME HAS_ACT DELAY
  local scenario=$1 has_act=$2 delay=$3 name state= file_state killer
  local -n watched="${scenario}_watched"
  KP_TRIED=$((KP_TRIED + 1))
  _kp_fresh "$scenario"
  if [ "$has_act" = 1 ]; then
    start_app
    if declare -F "${scenario}_setup" >/dev/null; then "${scenario}_setup"; fi
    "$KILL_AFTER" "$APP_PID" "$delay" &
    killer=$!
    "${scenario}_act" || true
    wait "$killer" || true
    wait "$APP_PID" 2>/dev/null || true
  else
    "$KILL_AFTER" -x "$delay" "$APP" >"$CONFIG/app.log" 2>&1 || true
  fi
  APP_PID=

  for name in "${watched[@]}"; do
    # A file that the write leaves as it was must simply stay so; it tells nothing of the moment.
    if [ -n "${_kp_unchanged[$name]:-}" ]; then
      _kp_same "$KP_OLD" "$name" && continue
      file_state=torn
    elif _kp_same "$KP_OLD" "$name"; then file_state=old
    elif _kp_same "$KP_NEW" "$name"; then file_state=new
    else
      file_state=torn
    fi
    if [ "$file_state" = torn ]; then
      KP_TORN=$((KP_TORN + 1))
      echo "kill point $KP_TRIED (${delay} us): $name is neither old nor new:" >&2
      if [ -e "$DATA/$name" ]; then head -c 200 "$DATA/$name" | od -c | head -n 8 >&2; else echo "(missing)" >&2; fi
    fi
    case "$state" in "") state=$file_state ;; "$file_state") ;; *) state=mixed ;; esac
  done
  case "$state" in
    old) KP_ALL_OLD=$((KP_ALL_OLD + 1)) ;;
    new) KP_ALL_NEW=$((KP_ALL_NEW + 1)) ;;
    *) KP_MIXED=$((KP_MIXED + 1)) ;;
  esac
  if declare -F "${scenario}_invariant" >/dev/null && ! "${scenario}_invariant"; then
    KP_TORN=$((KP_TORN + 1))
    echo "kill point $KP_TRIED (${delay} us): the data folder breaks its rule: $(ls -A "$DATA" 2>&1)" >&2
  fi
  # What a kill leaves besides the watched files: the temporary file of a write cut short.
  if [ -d "$DATA" ]; then
    KP_LEFTOVERS=$((KP_LEFTOVERS + $(find "$DATA" -maxdepth 1 -type f -name '*.??????' | wc -l)))
  fi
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
  _kp_unchanged=()
  for name in "${watched[@]}"; do
    if _kp_same "$KP_OLD" "$name"; then
      _kp_unchanged[$name]=1
    else
      differs=1
    fi
  done
  [ "$differs" = 1 ] || fail "kill points $scenario: the reference run changed none of the watched files"

  KP_ALL_OLD=0 KP_ALL_NEW=0 KP_MIXED=0 KP_TORN=0 KP_LEFTOVERS=0 KP_TRIED=0
  for ((i = 0; i < points; i++)); do
    # Closer together early on, where a write that an act asks for happens.
    delay=$((points > 1 ? i * i * span * 3 / 2 / ((points - 1) * (points - 1)) : 0))
    _kp_kill_at "$scenario" "$has_act" "$delay"
  done
  local latest=$((points > 1 ? span * 3 / 2 : span))
  while [ "$KP_ALL_NEW" = 0 ]; do
    latest=$((latest > 0 ? latest * 2 : 1000))
    [ "$latest" -le "$KP_LATEST_US" ] ||
      fail "kill points $scenario: a kill $KP_LATEST_US us after the act still left old files: the write did not happen"
    echo "kill points $scenario: no kill left everything new yet; one more at $latest us" >&2
    _kp_kill_at "$scenario" "$has_act" "$latest"
  done
  local early=0
  while [ "$KP_ALL_OLD" = 0 ] && [ "$early" -lt 8 ]; do
    _kp_kill_at "$scenario" "$has_act" 0
    early=$((early + 1))
  done
  [ "$KP_ALL_OLD" -gt 0 ] ||
    echo "kill points $scenario: the write ended before every kill at the act's start; no kill came before it" >&2

  echo "kill points $scenario: $KP_TRIED tried from 0 to $latest us (all old: $KP_ALL_OLD, all new: $KP_ALL_NEW," \
    "mixed: $KP_MIXED), cut files: $KP_TORN, left-over temporary files: $KP_LEFTOVERS"
  [ "$KP_TORN" = 0 ] || fail "kill points $scenario: $KP_TORN cut files"
}
