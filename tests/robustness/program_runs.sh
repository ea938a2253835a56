# Machinery for running the real program from outside, sourced by damaged_assets.sh and
# hostile_inputs.sh: virtual X servers, a temporary copy of models/ and textures/ to run in, the
# preloaded frame counter (libkz_frame_counter.so) and its counts, ending by Escape, the peak
# memory, and the workers that share the cases among them.
# The sourcing script sets `prog`, `root` and `shim` (absolute paths); `results` is a directory
# for the workers' output, removed at exit.

results="$(mktemp -d /tmp/kz-runs.XXXXXX)"
trap 'rm -rf "$results"' EXIT

# The preloaded counter and a sanitized program do not share the first place in the library list.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

# Starts an X server of 1024x768 with any further options given; sets DISPLAY and `display_pid`.
start_display() {
  local fd_file
  fd_file="$(mktemp "$results/display.XXXXXX")"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset "$@" 3>"$fd_file" 2>/dev/null &
  display_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$fd_file" ] && break
    sleep 0.1
  done
  local number
  number="$(head -n 1 "$fd_file")"
  if [ -z "$number" ]; then
    kill "$display_pid" 2>/dev/null
    return 1
  fi
  export DISPLAY=":$number"
}

stop_display() {
  kill "$display_pid" 2>/dev/null
  wait "$display_pid" 2>/dev/null
}

# Prints a new directory holding a copy of models/ and textures/.
make_work() {
  local work
  work="$(mktemp -d /tmp/kz-run.XXXXXX)"
  cp -r "$root/models" "$root/textures" "$work/"
  echo "$work"
}

# Starts the program in `work` with the counter and any VAR=value given; sets `program_pid`.
# Standard output and error go to work/out and work/err.
start_program() {
  local work="$1"
  shift
  (cd "$work" && exec env KZ_FRAME_COUNT_FILE="$work/count" LD_PRELOAD="$shim" "$@" "$prog") \
    >"$work/out" 2>"$work/err" &
  program_pid=$!
}

# Reads "<frames> <street lookups> <ms to first frame>" from the counter file (zeros before the
# first frame).
counts() {
  local line
  line="$(cat "$1" 2>/dev/null)"
  [ -n "$line" ] && echo "$line" || echo "0 0 0"
}

# Waits up to 60 s until the program shows at least `frames` frames and `loads` street lookups.
wait_for() {
  local count_file="$1" pid="$2" frames="$3" loads="$4" f l
  for _ in $(seq 1 600); do
    read -r f l _ <<<"$(counts "$count_file")"
    [ "$f" -ge "$frames" ] && [ "$l" -ge "$loads" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Waits up to `tenths` tenths of a second (by the clock, however loaded the machine) for `pid` to
# end; false if it still runs.
wait_gone() {
  local pid="$1" deadline=$(($(date +%s%N) + $2 * 100000000))
  while kill -0 "$pid" 2>/dev/null; do
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# The highest resident memory of a running process so far, in KiB (VmHWM).
peak_kib() {
  awk '/^VmHWM:/ { print $2 }' "/proc/$1/status" 2>/dev/null
}

# Lines of `file` that contain `text`.
lines_naming() {
  grep -cF -- "$2" "$1"
}

# The run every scene case makes on `program_pid` in `work`: at least 100 frames, three presses of
# S each building the other display (which looks up the street model anew), the peak memory, then
# Escape. Sets `frames`, `switches` (taken), `first_ms`, `peak`, `status` and `problem` (empty
# when all went well).
drive_scene() {
  local work="$1" f l i
  problem=""
  peak=0
  switches=0
  if ! wait_for "$work/count" "$program_pid" 100 1; then
    problem="did not reach 100 frames"
    dump_stacks "$work"
  fi
  for i in 1 2 3; do
    [ -n "$problem" ] && break
    read -r f l _ <<<"$(counts "$work/count")"
    xdotool key s
    if wait_for "$work/count" "$program_pid" $((f + 5)) $((l + 1)); then
      switches=$i
    else
      problem="switch $i not taken"
    fi
  done
  read -r frames _ first_ms <<<"$(counts "$work/count")"
  peak="$(peak_kib "$program_pid")"
  kill -0 "$program_pid" 2>/dev/null || problem="${problem:-ended by itself}"
  end_by_key Escape 300 0 "Escape did not end it"
}

# Presses `key` and waits up to `tenths` tenths of a second for `program_pid` to end (killing it
# otherwise, with `failure` as the problem); sets `status`, and a problem unless it is `expected`.
end_by_key() {
  local key="$1" tenths="$2" expected="$3" failure="$4"
  xdotool key "$key"
  if ! wait_gone "$program_pid" "$tenths"; then
    kill -9 "$program_pid" 2>/dev/null
    problem="${problem:-$failure}"
  fi
  wait "$program_pid"
  status=$?
  [ "$status" -eq "$expected" ] || problem="${problem:-exit status $status}"
}

# Writes where every thread of a program that still runs is to work/stacks, for the report of a
# case that hangs; needs gdb, and does nothing without it.
dump_stacks() {
  kill -0 "$program_pid" 2>/dev/null && command -v gdb >/dev/null || return 0
  timeout 60 gdb -q -batch -p "$program_pid" -ex "thread apply all bt 16" 2>&1 |
    grep -E '^(Thread|#)' >"$1/stacks"
}

# Checks that standard error in `work` names `named` in exactly one line, and that no other line
# names an asset file or the font; adds to `problem`.
check_named_once() {
  local work="$1" named="$2" count others
  count=$(lines_naming "$work/err" "$named")
  others=$(grep -vF -- "$named" "$work/err" | grep -cE "models/|textures/|^font ")
  [ "$count" -eq 1 ] || problem="${problem:-named $count times on standard error}"
  [ "$others" -eq 0 ] || problem="${problem:-$others more lines name asset files}"
}

# Prints the result line of the case run in `work` (and its standard error if it failed), then
# removes `work`; false if it failed.
report_case() {
  local work="$1" label="$2" detail="$3"
  if [ -n "$problem" ]; then
    echo "FAIL $label: $problem ($detail)"
    sed 's/^/    stderr: /' "$work/err" | head -n 20
    [ -s "$work/stacks" ] && sed 's/^/    stack: /' "$work/stacks" | head -n 150
  else
    echo "ok   $label: $detail; stderr: $(grep -v '^libGL' "$work/err" | head -n 1 | head -c 160)"
  fi
  rm -rf "$work"
  [ -z "$problem" ]
}

# Runs `jobs` workers in parallel, worker i taking the cases i, i + jobs, ... of `count` by calling
# `case_function <index>`; each prints one line per case beginning with "ok" or "FAIL". With
# `display` set to "worker", each worker runs its cases on an X server of its own. Prints every
# result and a summary under `title`; returns non-zero if any case failed.
run_workers() {
  local jobs="$1" count="$2" case_function="$3" display="$4" title="$5" start pids=() rc=0
  start=$(date +%s)
  for index in $(seq 0 $((jobs - 1))); do
    (
      if [ "$display" = "worker" ] && ! start_display; then
        echo "FAIL worker $index: no X server"
        exit 1
      fi
      worker_rc=0
      for ((n = index; n < count; n += jobs)); do
        "$case_function" "$n" || worker_rc=1
      done
      [ "$display" = "worker" ] && stop_display
      exit $worker_rc
    ) >"$results/worker.$index" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || rc=1
  done
  cat "$results"/worker.*
  local passed failed
  passed=$(cat "$results"/worker.* | grep -c '^ok ')
  failed=$(cat "$results"/worker.* | grep -c '^FAIL')
  echo "$title: $((passed + failed)) cases in $(($(date +%s) - start)) s"
  echo "$passed passed, $failed failed"
  [ "$rc" -eq 0 ] && [ "$failed" -eq 0 ]
}
