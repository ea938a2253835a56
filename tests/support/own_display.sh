# Shell helpers for tests of the real program on an X server of their own; source this file.
#   own_display_start WxHxD   starts Xvfb with that screen; sets DISPLAY and OWN_DISPLAY_PID
#   own_display_stop          ends that Xvfb
#   window_of PID             waits up to 60 s for the window titled Kreuzvia to be shown while
#                             PID runs; prints its id; fails when PID ends first or none comes
#   ended_within PID SECONDS  waits for PID to end; sets ENDED_STATUS; fails when it still runs
# For test scripts of the program:
#   program_test_begin        makes $work, a scratch folder, and $pid, the program under test;
#                             on exit the program is killed, the X server ended, $work removed
#   fail MESSAGE              ends the script with status 1 after MESSAGE and the program's
#                             standard error (kept in $work/err)
#   shows_scene ARGS...       `$check ARGS --window $win` (scene_check) passes within 20 tries
#                             (the first frames may still be on the way); fails otherwise

own_display_start() {
  local file
  file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$file" 2>/dev/null &
  OWN_DISPLAY_PID=$!
  for _ in $(seq 1 100); do
    [ -s "$file" ] && break
    sleep 0.1
  done
  if [ ! -s "$file" ]; then
    rm -f "$file"
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$file")"
  rm -f "$file"
}

own_display_stop() {
  [ -n "${OWN_DISPLAY_PID:-}" ] || return 0
  kill "$OWN_DISPLAY_PID" 2>/dev/null
  wait "$OWN_DISPLAY_PID" 2>/dev/null
  OWN_DISPLAY_PID=""
}

window_of() {
  local pid="$1" win
  for _ in $(seq 1 600); do
    win="$(xdotool search --onlyvisible --name '^Kreuzvia$' 2>/dev/null | head -n 1)"
    if [ -n "$win" ]; then
      echo "$win"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

ended_within() {
  local pid="$1" seconds="$2"
  for _ in $(seq 1 $((seconds * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && return 1
  wait "$pid"
  ENDED_STATUS=$?
  return 0
}

program_test_begin() {
  work="$(mktemp -d)"
  pid=""
  trap program_test_end EXIT
}

program_test_end() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  own_display_stop
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/err" ] && sed 's/^/  program: /' "$work/err" >&2
  if [ -n "${OWN_DISPLAY_PID:-}" ] && ! kill -0 "$OWN_DISPLAY_PID" 2>/dev/null; then
    echo "  (the X server $DISPLAY is gone)" >&2
  fi
  exit 1
}

shows_scene() {
  for _ in $(seq 1 20); do
    "$check" "$@" --window "$win" 2>"$work/check" && return 0
    sleep 0.5
  done
  fail "$(cat "$work/check")"
}
