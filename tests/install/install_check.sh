#!/usr/bin/env bash
# Installs the built program into a fresh folder and checks what a user gets: the files, a valid
# desktop entry, the icon in the sizes its folders name, a manual page troff reads without a
# warning; the installed program started from / on an X server of its own finds its data and draws
# the scene, names the places it looked in when its data is gone, and takes it from --data and
# KREUZVIA_DATA.
# Usage: install_check.sh <build folder> <source root> <scene_check>
set -uo pipefail
build="$1"
source_root="$2"
check="$3"
# shellcheck source=../support/own_display.sh
. "$source_root/tests/support/own_display.sh"

program_test_begin
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install"; }

# The files.
for file in share/applications/kreuzvia.desktop share/man/man1/kreuzvia.1.gz \
  share/icons/hicolor/48x48/apps/kreuzvia.png; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
[ -x "$prefix/bin/kreuzvia" ] || fail "no executable bin/kreuzvia"
for data in models textures presets; do
  diff -r "$source_root/$data" "$prefix/share/kreuzvia/$data" >&2 || fail "share/kreuzvia/$data"
done
echo "files: passed"

desktop-file-validate "$prefix/share/applications/kreuzvia.desktop" || fail "desktop entry"
echo "desktop entry: passed"

icons=0
for icon in "$prefix"/share/icons/hicolor/*/apps/kreuzvia.png; do
  size="$(basename "$(dirname "$(dirname "$icon")")")"
  got="$(identify -format '%wx%h %[channels]' "$icon")" || fail "icon $size: not a picture"
  [ "$got" = "$size srgba" ] || fail "icon $size: $got"
  icons=$((icons + 1))
done
echo "icon: $icons sizes passed"

zcat "$prefix/share/man/man1/kreuzvia.1.gz" | groff -man -ww -z 2>"$work/groff" || fail "groff"
[ -s "$work/groff" ] && { cat "$work/groff" >&2; fail "the manual page has troff warnings"; }
for section in OPTIONS KEYS "EXIT STATUS" FILES; do
  zcat "$prefix/share/man/man1/kreuzvia.1.gz" | grep -q "^\.SH $section" ||
    fail "manual page without $section"
done
echo "manual page: passed"

# The installed program, started from / without KREUZVIA_DATA.
own_display_start 1024x768x24 || fail "no X server"
cd /
unset KREUZVIA_DATA

# run WHAT ENV... -- OPTIONS...: starts the installed program; sets pid and win.
run() {
  local what="$1"
  shift
  local env_args=()
  while [ "$1" != "--" ]; do
    env_args+=("$1")
    shift
  done
  shift
  env "${env_args[@]}" "$prefix/bin/kreuzvia" "$@" 2>"$work/err" &
  pid=$!
  win="$(window_of "$pid")" || fail "$what: no window"
}

# escape WHAT: Escape ends the program with status 0.
escape() {
  xdotool key --window "$win" Escape
  ended_within "$pid" 30 || fail "$1: still running after Escape"
  pid=""
  [ "$ENDED_STATUS" -eq 0 ] || fail "$1: exit status $ENDED_STATUS after Escape"
}

run "installed, from /" --
shows_scene crossroads
escape "installed, from /"
[ -s "$work/err" ] && fail "installed, from /: standard error not empty"
echo "installed program from /: passed"

# Without its data: one line naming where it looked, and the program still runs.
moved="$work/data"
mv "$prefix/share/kreuzvia" "$moved"
run "without data" --
escape "without data"
[ "$(grep -c 'no models/ and textures/ found' "$work/err")" -eq 1 ] ||
  fail "without data: no single line naming the places"
grep -F "/ (the working directory), $prefix/share/kreuzvia (the installed data)" "$work/err" \
  >/dev/null || fail "without data: the places are not named"
echo "without data: passed"

run "--data" -- --data "$moved"
shows_scene crossroads
escape "--data"
run "KREUZVIA_DATA" KREUZVIA_DATA="$moved" --
shows_scene crossroads
escape "KREUZVIA_DATA"
echo "--data and KREUZVIA_DATA: passed"
mv "$moved" "$prefix/share/kreuzvia"
own_display_stop

