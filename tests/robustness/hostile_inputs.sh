#!/usr/bin/env bash
# The program against files and environments that are not merely damaged but hostile: devices,
# FIFOs, directories and huge or lying files in place of assets, no usable font, no usable OpenGL,
# and an X server that goes away. Each row runs the real program on an X server of its own, in a
# temporary copy of models/ and textures/ prepared as the row says.
#   scene rows: at least 100 frames and three system switches, Escape ends it with status 0, the
#     file is named in exactly one line of standard error (with the reason the row expects) and
#     no other asset is, and the peak resident memory (VmHWM) stays within 64 MiB of a normal
#     start's (reported, not judged, in the sanitizer build);
#   box rows (graphics failures): the expected line is on standard error before the "Fehler" box
#     shows, the key given closes the box and the program ends with status 1;
#   the display row: the X server is killed while frames are drawn, and within 2 s the program is
#     gone with status 1 and the expected line.
# Prints each row's peak memory and time to first frame.
# Usage: hostile_inputs.sh <kreuzvia> <repository root> <frame counter .so> [--jobs N]
set -uo pipefail
prog="$(realpath "$1")"
root="$(realpath "$2")"
shim="$(realpath "$3")"
shift 3
jobs=2
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

# shellcheck source=program_runs.sh
source "$(dirname "$(realpath "$0")")/program_runs.sh"

allowed_growth_kib=$((64 * 1024))
judge_memory=1
ldd "$prog" 2>/dev/null | grep -q libasan && judge_memory=0

# Setup helpers; each runs in the case's directory.

# Writes a JPEG of `length` bytes whose header claims `width` x `height`: a real 1x1 picture with
# the size in its frame header rewritten, padded with zeros after its end.
lying_jpeg() {
  local file="$1" width="$2" height="$3" length="$4" sof
  cp "$root/fuzz/corpus/jpeg/one.jpg" "$file"
  sof=$(LC_ALL=C grep -obUaP '\xff\xc0' "$file" | head -n 1 | cut -d: -f1)
  printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((height >> 8)) $((height & 255)) \
    $((width >> 8)) $((width & 255)))" | dd of="$file" bs=1 seek=$((sof + 5)) conv=notrunc 2>/dev/null
  truncate -s "$length" "$file"
}

# A font folder with fontconfig's cache made while the font was a real file, after which the font
# becomes a FIFO: fontconfig still names the file, and the program must not block on it.
fifo_font() {
  local font name stamp
  font="$(fc-match -f '%{file}' 'Arial:bold')"
  name="$(basename "$font")"
  mkdir fonts cache
  cp "$font" fonts/
  printf '<?xml version="1.0"?>\n<fontconfig><dir>%s/fonts</dir><cachedir>%s/cache</cachedir></fontconfig>\n' \
    "$PWD" "$PWD" >fonts.conf
  FONTCONFIG_FILE="$PWD/fonts.conf" fc-cache
  stamp="$(stat -c %.9Y fonts)"
  rm "fonts/$name"
  mkfifo "fonts/$name"
  # The folder's time as the cache knows it, so that fontconfig keeps trusting the cache.
  touch -m -d "@$stamp" fonts
}

# The rows: "name|kind|named|reason|setup|environment|X server options". The kinds are scene,
# box:<key> and gone; `named` is the text that standard error names once (- for none); `reason`
# is an extended regular expression the naming line (or the failure line) must match; in the
# environment, @work@ stands for the case's directory.
rows=(
  "street.x is a link to /dev/zero|scene|models/street.x|refused: a character device|ln -sf /dev/zero models/street.x||"
  "street.jpg is a FIFO|scene|textures/street.jpg|refused: a FIFO|rm textures/street.jpg && mkfifo textures/street.jpg||"
  "traffic.x is a directory|scene|models/traffic.x|refused: a directory|rm models/traffic.x && mkdir models/traffic.x||"
  "street.x of 107 MiB|scene|models/street.x|too large: 112197632 bytes|truncate -s 107M models/street.x||"
  "street.jpg of 534 bytes claims 8192x8192|scene|textures/street.jpg|8192x8192 is out of range|lying_jpeg textures/street.jpg 8192 8192 534||"
  "Traffic_Red.jpg of 534 bytes claims 1024x1024|scene|textures/Traffic_Red.jpg|1024x1024 cannot be held by 534 bytes|lying_jpeg textures/Traffic_Red.jpg 1024 1024 534||"
  "ped.x claims 4294967295 vertices|scene|models/ped.x|count 4294967295 exceeds|printf 'xof 0303txt 0032\nMesh {\n4294967295;\n0;0;0;;\n}\n' >models/ped.x||"
  "street.jpg is 2048x1024 noise, the largest picture|scene|-||convert -size 2048x1024 xc: -seed 1 +noise Random -quality 85 textures/street.jpg||"
  "no font (an empty fonts.conf)|scene|font 'Arial'|fontconfig finds no font|printf '<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n' >fonts.conf|FONTCONFIG_FILE=@work@/fonts.conf|"
  "the font file is a FIFO|scene|font 'Arial'|refused: a FIFO|fifo_font|FONTCONFIG_FILE=@work@/fonts.conf|"
  "OpenGL 3.0 only|box:Return|-|^CreateDevice: OpenGL 3.3 core is missing: the driver offers only OpenGL 3\\.0||MESA_GL_VERSION_OVERRIDE=3.0|"
  "the OpenGL driver cannot be loaded|box:Escape|-|^CreateDevice: OpenGL 3.3 core is missing: no OpenGL driver could be loaded .*; X error BadValue .* in GLX X_GLXCreateContext$||LIBGL_DRIVERS_PATH=/nonexistent LIBGL_ALWAYS_SOFTWARE=1|"
  "the X server has no GLX|box:Return|-|^SDL: no window \"Kreuzvia\": GLX is not supported|||-extension GLX"
  "the X server goes away|gone|-|^X11: lost the connection to display :[0-9]+$|||"
)

# The normal start every scene row's memory is compared with: the same run on the same copy of
# the files, unchanged.
measure_normal_start() {
  local work
  own_display_start 1024x768x24 || { echo "FAIL normal start: no X server"; return 1; }
  work="$(make_work)"
  start_program "$work"
  drive_scene "$work"
  own_display_stop
  [ "$(wc -l <"$work/err")" -eq 0 ] || problem="${problem:-standard error not empty}"
  echo "$peak" >"$results/normal_peak"
  report_case "$work" "normal start" \
    "$frames frames, $switches switches, peak $((peak / 1024)) MiB, first frame after $first_ms ms"
}

# Scene rows: frames, switches, Escape, named once with the reason, memory within the bound.
scene_row() {
  local work="$1" named="$2" reason="$3" normal line
  drive_scene "$work"
  if [ "$named" = "-" ]; then
    [ "$(grep -cE "models/|textures/|^font " "$work/err")" -eq 0 ] ||
      problem="${problem:-an asset is named on standard error}"
  else
    check_named_once "$work" "$named"
    line="$(grep -F -- "$named" "$work/err" | head -n 1)"
    [[ "$line" =~ $reason ]] || problem="${problem:-the line does not say: $reason}"
  fi
  normal="$(cat "$results/normal_peak")"
  if [ "$judge_memory" -eq 1 ] && [ "$peak" -gt $((normal + allowed_growth_kib)) ]; then
    problem="${problem:-peak $((peak / 1024)) MiB is more than 64 MiB above $((normal / 1024)) MiB}"
  fi
  detail="$frames frames, $switches switches, peak $((peak / 1024)) MiB ($(((peak - normal) / 1024)) MiB over a normal start), first frame after $first_ms ms"
}

# The "Fehler" box on the display, found by its title.
box_shown() {
  xwininfo -root -children 2>/dev/null | grep -q '"Fehler"'
}

# Whether the box holds the keyboard focus: the program gives it the focus a moment after it is
# shown, and a key pressed before that goes elsewhere.
box_focused() {
  local id
  id="$(xwininfo -root -children 2>/dev/null | awk '/"Fehler"/ { print $1; exit }')"
  [ -n "$id" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$((id))" ]
}

# while_running TENTHS COMMAND...: tries COMMAND every tenth of a second, up to TENTHS times or
# until the program ends; the status of its last try.
while_running() {
  local tenths="$1"
  shift
  for _ in $(seq 1 "$tenths"); do
    "$@" && return 0
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  "$@"
}

# Box rows: the line before the box, the key closes it, status 1.
box_row() {
  local work="$1" reason="$2" key="$3" lines
  problem=""
  peak=0
  while_running 600 box_shown || problem="no \"Fehler\" box"
  while_running 100 box_focused || problem="${problem:-the box never had the keyboard focus}"
  lines=$(grep -cE -- "$reason" "$work/err")
  [ "$lines" -eq 1 ] || problem="${problem:-$lines lines say: $reason before the box}"
  peak="$(peak_kib "$program_pid")"
  end_by_key "$key" 100 1 "$key did not close the box"
  detail="box closed by $key, status $status, peak $(( ${peak:-0} / 1024)) MiB"
}

# The display row: the X server is killed while the program draws.
gone_row() {
  local work="$1" reason="$2" started ended lines
  problem=""
  wait_for "$work/count" "$program_pid" 100 1 || problem="did not reach 100 frames"
  read -r frames _ first_ms <<<"$(counts "$work/count")"
  peak="$(peak_kib "$program_pid")"
  own_display_stop
  # The display is gone once its server has ended; from then on the program has 2 s.
  started=$(date +%s%N)
  wait_gone "$program_pid" 20 || problem="${problem:-still running 2 s after the X server went away}"
  ended=$(date +%s%N)
  kill -9 "$program_pid" 2>/dev/null
  wait "$program_pid"
  status=$?
  [ "$status" -eq 1 ] || problem="${problem:-exit status $status}"
  lines=$(grep -cE -- "$reason" "$work/err")
  [ "$lines" -eq 1 ] && [ "$(wc -l <"$work/err")" -eq 1 ] ||
    problem="${problem:-standard error is not the one line: $reason}"
  detail="gone $(((ended - started) / 1000000)) ms after the X server, status $status, after $frames frames"
}

# Runs row `index` on an X server of its own; prints one result line.
run_row() {
  local name kind named reason setup environment server work detail=""
  IFS='|' read -r name kind named reason setup environment server <<<"${rows[$1]}"
  # shellcheck disable=SC2086
  if ! own_display_start 1024x768x24 $server; then
    echo "FAIL $name: no X server"
    return 1
  fi
  work="$(make_work)"
  environment="${environment//@work@/$work}"
  (cd "$work" && eval "$setup") || echo "    setup of $name failed"
  # shellcheck disable=SC2086
  start_program "$work" $environment
  case "$kind" in
    scene) scene_row "$work" "$named" "$reason" ;;
    box:*) box_row "$work" "$reason" "${kind#box:}" ;;
    gone) gone_row "$work" "$reason" ;;
  esac
  own_display_stop
  report_case "$work" "$name" "$detail"
}

measure_normal_start || exit 1
# The display row, the last, runs alone first: it times the end of a process, which waits for the
# exit of every thread, a driver's low-priority ones too, and those starve on a loaded machine.
run_row $((${#rows[@]} - 1)) >"$results/worker.alone" 2>&1
run_workers "$jobs" $((${#rows[@]} - 1)) run_row each "hostile inputs"
