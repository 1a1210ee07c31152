#!/usr/bin/env bash
# Start-up time of velno-panel against a minimal Qt window: from the exec to the window being
# mapped, under Xvfb, median of several starts. Usage: bench-startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-7}
export build runs
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
measure() { # program title args...
  local program=$1 title=$2; shift 2
  local times=()
  for _ in $(seq "$runs"); do
    local start end pid
    start=$(date +%s%N)
    "$program" "$@" >/dev/null 2>&1 &
    pid=$!
    xdotool search --sync --onlyvisible --name "$title" >/dev/null
    end=$(date +%s%N)
    kill "$pid"; wait "$pid" 2>/dev/null || true
    times+=($(( (end - start) / 1000000 )))
  done
  printf "%s\n" "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p"
}
panel=$(measure "$build/app/velno-panel" "VELNO Mostrel" --port /dev/velno-bench-none)
minimal=$(measure "$build/bench/app/minimal_window" "minimal Qt window")
echo "start-up to a mapped window (median of $runs): velno-panel $panel ms, minimal Qt window $minimal ms"
'
