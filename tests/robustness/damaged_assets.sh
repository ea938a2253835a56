#!/usr/bin/env bash
# The program with one asset file missing or damaged: for each of the twelve files in turn, removed,
# truncated (to nothing, to 16 bytes, to half) and replaced by the same number of random bytes. Each
# case runs the real program on a virtual X display, in a temporary copy of models/ and textures/
# with that one file changed. It must draw at least 100 frames, switch systems three times on the
# S key (each switch looks up the street model anew, seen by the preloaded counter), end on Escape
# with status 0 and name the damaged file in exactly one line of standard error, and no other
# asset file.
# Usage: damaged_assets.sh <kreuzvia> <repository root> <frame counter .so> <random_bytes>
#                          [--jobs N] [--only FILE]
set -uo pipefail
prog="$(realpath "$1")"
root="$(realpath "$2")"
shim="$(realpath "$3")"
random_bytes="$(realpath "$4")"
shift 4
jobs=2
only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

# shellcheck source=program_runs.sh
source "$(dirname "$(realpath "$0")")/program_runs.sh"

files=(models/street.x models/traffic.x models/ped.x textures/street.jpg
       textures/Traffic_Red.jpg textures/Traffic_RedOrange.jpg textures/Traffic_Green.jpg
       textures/Traffic_Orange.jpg textures/Traffic_Off.jpg textures/Ped_Red.jpg
       textures/Ped_Green.jpg textures/Ped_Off.jpg)
[ -n "$only" ] && files=("$only")
damages=(removed empty cut16 half random)

# Changes `file` under `dir` as `damage` says.
damage_file() {
  local dir="$1" file="$2" damage="$3" path="$1/$2" size
  size=$(stat -c %s "$path")
  case "$damage" in
    removed) rm -f "$path" ;;
    empty) truncate -s 0 "$path" ;;
    cut16) truncate -s 16 "$path" ;;
    half) truncate -s $((size / 2)) "$path" ;;
    random) "$random_bytes" "$size" "$(printf '%s' "$file" | cksum | cut -d' ' -f1)" >"$path" ;;
  esac
}

# Runs case `index` (file by damage) on the worker's display; prints one result line.
run_case() {
  local file="${files[$1 / ${#damages[@]}]}" damage="${damages[$1 % ${#damages[@]}]}" work
  work="$(make_work)"
  damage_file "$work" "$file" "$damage"
  start_program "$work"
  drive_scene "$work"
  check_named_once "$work" "$file"
  report_case "$work" "$file $damage" "$frames frames, $switches switches, status $status"
}

run_workers "$jobs" $((${#files[@]} * ${#damages[@]})) run_case worker "damaged assets"
