#!/usr/bin/env bash
# The real program's display options, its first system and its end on signals, on an X server of
# its own whose screen (1920x1080) is larger than the picture, started from / so that it has to
# find its data itself.
# Usage: desktop_program.sh <kreuzvia> <scene_check> <source root>
set -uo pipefail
# Job control: a shell without it starts background jobs with SIGINT ignored.
set -m
prog="$1"
check="$2"
# shellcheck source=../support/own_display.sh
. "$3/tests/support/own_display.sh"

program_test_begin

own_display_start 1920x1080x24 || fail "no X server"
desktop="$(xdotool getdisplaygeometry)"
cd /

# start OPTIONS...: starts the program with OPTIONS; sets pid and win.
start() {
  "$prog" "$@" 2>"$work/err" &
  pid=$!
  win="$(window_of "$pid")" || fail "kreuzvia $*: no window"
}

# size_is WIDTH HEIGHT WHAT: the program's window comes to that size within 10 s; the desktop keeps
# its own.
size_is() {
  local WIDTH="" HEIGHT=""
  for _ in $(seq 1 100); do
    eval "$(xdotool getwindowgeometry --shell "$win" | grep -E '^(WIDTH|HEIGHT)=')"
    [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ] && break
    sleep 0.1
  done
  [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ] || fail "$3: window ${WIDTH}x$HEIGHT, expected $1x$2"
  [ "$(xdotool getdisplaygeometry)" = "$desktop" ] || fail "$3: the desktop's size changed"
}

# ends_on SIGNAL WHAT: the signal ends the program within 30 s with status 0, the desktop as before.
ends_on() {
  kill -s "$1" "$pid"
  ended_within "$pid" 30 || fail "$2: still running 30 s after SIG$1"
  pid=""
  [ "$ENDED_STATUS" -eq 0 ] || fail "$2: exit status $ENDED_STATUS after SIG$1, expected 0"
  [ "$(xdotool getdisplaygeometry)" = "$desktop" ] || fail "$2: the desktop's size changed"
}

# A 1024x768 window showing the picture of the full screen, the desktop left alone.
start --window
size_is 1024 768 "--window"
shows_scene crossroads
ends_on INT "--window"
echo "--window, SIGINT: passed"

# The desktop filled at its own size; the crossing's 1024x768 picture scaled to 1440x1080 between
# black bars.
start --fullscreen-desktop --system crossing
size_is 1920 1080 "--fullscreen-desktop"
shows_scene crossing --picture 240 0 1440 1080
ends_on TERM "--fullscreen-desktop"
echo "--fullscreen-desktop --system crossing, SIGTERM: passed"

# The plain program (this X server has no 1024x768 mode to switch to).
start
shows_scene crossroads
ends_on HUP "no options"
echo "no options, SIGHUP: passed"
