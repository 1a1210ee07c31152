#!/usr/bin/env bash
# firmware/README.md's recipe as a newcomer runs it: the block under "From a fresh clone to the
# emulated board" pasted into bash at the top of a fresh clone. It must end with status 0 and
# leave in screen.png what `velno run` of the same script, download and print draws on a fresh
# velno-sim, which must not be an empty screen.
#
#   readme_recipe.sh SOURCE_DIR WORK_DIR
#
# The clone is of the committed tree. Exits 77 (reported as skipped) when the source is no git
# checkout or the cross compiler or QEMU is missing.
set -euo pipefail
source="$1" work="$2"

for tool in git arm-none-eabi-gcc qemu-system-arm cmake ninja; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done
if ! git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
  echo "skipped: $source is not a git checkout"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work"
git clone --quiet "$source" "$work/clone"
cd "$work/clone"

# The first sh block after the heading, as it stands.
awk '/^## From a fresh clone to the emulated board/ { under = 1; next }
     under && /^```sh$/ { inside = 1; next }
     inside && /^```$/ { exit }
     inside { print }' firmware/README.md >"$work/recipe.sh"
if [ ! -s "$work/recipe.sh" ]; then
  echo "firmware/README.md has no sh block under 'From a fresh clone to the emulated board'"
  exit 1
fi
echo "--- the recipe"
cat "$work/recipe.sh"
echo "---"

# The shared compiler cache, and no more parallel jobs than the machine's share.
source scripts/compiler-cache.sh
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-4}"
export QT_QPA_PLATFORM=offscreen
timeout 900 bash -euo pipefail "$work/recipe.sh"

if [ ! -s screen.png ]; then
  echo "the recipe left no screen.png"
  exit 1
fi

# The same screen by the panel's own command line: the script, then what the board's main()
# does after it (the picture flashed, and printed at 200, 150).
velno=build/tools/velno/velno
sim=build/tools/velno-sim/velno-sim
# (Beside pictures/: a script's folders are found from its own folder.)
cp hello.velno reference.velno
printf 'download pictures\nBP 200 150 0 2\n' >>reference.velno
printf 'CL 0\n' >"$work/blank.velno"
sim_pid=""
trap '[ -z "$sim_pid" ] || kill "$sim_pid" 2>/dev/null || true' EXIT
# Runs SCRIPT on a fresh headless velno-sim that writes its screen to PNG.
draw() {
  local script="$1" png="$2" pty
  rm -f "$work/sim.out"
  mkfifo "$work/sim.out"
  "$sim" --headless --once --screenshot "$png" >"$work/sim.out" &
  sim_pid=$!
  exec 3<"$work/sim.out"
  read -r -t 30 pty <&3
  "$velno" run "$script" --port "$pty"
  wait "$sim_pid"
  sim_pid=""
  exec 3<&-
}
draw reference.velno "$work/reference.png"
draw "$work/blank.velno" "$work/blank.png"

if cmp -s "$work/reference.png" "$work/blank.png"; then
  echo "the reference screen is empty: the recipe's script draws nothing"
  exit 1
fi
if ! cmp -s screen.png "$work/reference.png"; then
  different=$(compare -metric AE screen.png "$work/reference.png" "$work/diff.png" 2>&1 || true)
  if [ "$different" != "0" ]; then
    echo "the recipe's screen differs from velno run's: $different pixels ($work/diff.png)"
    exit 1
  fi
fi
echo "the recipe drew its screen on velno-sim, the same as velno run"
