# Shell helpers for tests of the real program on an X server of their own; source this file.
#   own_display_start WxHxD [OPTION...]
#                             starts Xvfb with that screen and any further Xvfb options; sets
#                             DISPLAY and OWN_DISPLAY_PID
#   own_display_stop          ends that Xvfb
#   on_own_display WxHxD COMMAND...
#                             runs COMMAND on an Xvfb of its own with that screen; its status
#   on_own_managed_display WxHxD COMMAND...
#                             the same with a window manager (openbox) running on that Xvfb, as
#                             on a desktop; status 1 when openbox is missing or never takes over
#   window_of PID [SECONDS]   waits up to SECONDS (60) for the window titled Kreuzvia to be shown
#                             while PID runs; prints its id; fails when PID ends first or none comes
#   ended_within PID SECONDS  waits for PID to end; sets ENDED_STATUS; fails when it still runs
# The server does not reset when its last client leaves: a client connecting during the reset
# is turned away, and programs started one after another would then find no display.
# For test scripts of the program:
#   program_test_begin        makes $work, a scratch folder, and $pid, the program under test;
#                             on exit the program is killed, the X server ended, $work removed
#   fail MESSAGE              ends the script with status 1 after MESSAGE and the program's
#                             standard error (kept in $work/err)
#   shows_scene ARGS...       `$check ARGS --window $win` (scene_check) passes within 20 tries
#                             (the first frames may still be on the way); fails otherwise

own_display_start() {
  local file screen="$1"
  shift
  file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "$@" 3>"$file" 2>/dev/null &
  OWN_DISPLAY_PID=$!
  for _ in $(seq 1 100); do
    [ -s "$file" ] && break
    sleep 0.1
  done
  if [ ! -s "$file" ]; then
    rm -f "$file"
    own_display_stop
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$file")"
  rm -f "$file"
}

own_display_stop() {
  [ -n "${OWN_DISPLAY_PID:-}" ] || return 0
  # The server ends by the signal, which wait reports as a failure; callers may use set -e.
  kill "$OWN_DISPLAY_PID" 2>/dev/null || true
  wait "$OWN_DISPLAY_PID" 2>/dev/null || true
  OWN_DISPLAY_PID=""
}

on_own_display() {
  local status=0
  own_display_start "$1" || { echo "no X server" >&2; return 1; }
  shift
  "$@" || status=$?
  own_display_stop
  return "$status"
}

on_own_managed_display() {
  local status=0 wm managed=""
  command -v openbox >/dev/null || { echo "no window manager (openbox)" >&2; return 1; }
  own_display_start "$1" || { echo "no X server" >&2; return 1; }
  shift
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  # A window manager announces itself on the root window once it manages the screen.
  for _ in $(seq 1 100); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
      managed=yes
      break
    fi
    sleep 0.1
  done
  if [ -n "$managed" ]; then
    "$@" || status=$?
  else
    echo "openbox did not take over the display" >&2
    status=1
  fi
  kill "$wm" 2>/dev/null || true
  wait "$wm" 2>/dev/null || true
  own_display_stop
  return "$status"
}

window_of() {
  local pid="$1" seconds="${2:-60}" win
  for _ in $(seq 1 $((seconds * 10))); do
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
