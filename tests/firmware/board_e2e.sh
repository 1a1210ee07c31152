#!/usr/bin/env bash
# The firmware library on an emulated board against the panel's own command line: the same
# script, once run by `velno run` and once exported to C (`velno export-c`, `velno-rom
# export-c`), built into a firmware for QEMU's lm3s6965evb and run there, each on a fresh
# velno-sim. The two screenshots must be the same pixels, images from the flash included. Two
# scripts go this way: one written by hand, and a screen as the panel's screen designer saves it
# (its objects' names as comments, the "Graphic Layer" and "Font" lines it puts before objects).
#
#   board_e2e.sh VELNO VELNO_ROM VELNO_SIM SOURCE_DIR WORK_DIR
#
# Exits 77 (reported as skipped) when the cross compiler or QEMU is missing.
set -euo pipefail
velno="$1" velno_rom="$2" sim="$3" source="$4" work="$5"

for tool in arm-none-eabi-gcc qemu-system-arm cmake; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done

rm -rf "$work"
mkdir -p "$work/images" "$work/images2"
cd "$work"

# A 1-bit BMP of 32 x 16 pixels whose rows repeat the four bytes given.
le32() {
  printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) \
    $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"
}
le16() { printf "$(printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)))"; }
bmp() {
  local file="$1" row="$2" rows=16 stride=4
  {
    printf 'BM'; le32 $((62 + rows * stride)); le32 0; le32 62
    le32 40; le32 32; le32 $rows; le16 1; le16 1; le32 0; le32 $((rows * stride))
    le32 2835; le32 2835; le32 2; le32 0
    printf '\x00\x00\x00\x00\xff\xff\xff\x00'
    for ((i = 0; i < rows; i++)); do printf "$row"; done
  } >"$file"
}
bmp images/a.bmp '\xf0\xf0\x0f\x0f'
bmp images/b.bmp '\xff\x00\xff\x00'
bmp images2/c.bmp '\xaa\x55\xcc\x33'

cat >show.velno <<'SCRIPT'
# Drawn alike by velno run and by the board.
CL 0
LINE 10 10 300 200
CIRCLE 160 120 50
BF 20 150 80 220 0
GL 100 100
GPRINT "VELNO"
wait 50ms
baud 115200
# A query before each download: its answer is awaited, never taken for the acknowledgement.
ID
download images
BP 100 20 0 2
BP 140 20 1 2
RF
SCRIPT
cat >designed_screen.velno <<'SCRIPT'
# Status screen
download images
CL 0
BOX 0 0 319 239  # Frame
Graphic Layer 3
BOX FILL 10 10 150 40 2  # Bar
Font 6 1
LOCATE 1 3  # Title
PRINT "TARVIMO VELNO"
wait 20ms
BMP Print 250 20 1 0  # Logo
Graphic Layer 2
ARC 240 150 60 0 180
CIRCLE 240 150 50  # Dial
LINE 240 150 280 120  # Needle
ELLIPSE FILL 80 180 50 20  # Lamp
SCRIPT
# The second image ROM, which the board's main() downloads after the script.
"$velno_rom" export-c images2 -o second_rom.c

# A velno-sim left behind by a failed step is ended with the test.
sim_pid=""
trap '[ -z "$sim_pid" ] || kill "$sim_pid" 2>/dev/null || true' EXIT

# Starts a headless velno-sim writing its screenshot to $1, with the options that follow; sets
# sim_pid and pty.
start_sim() {
  local shot="$1"
  shift
  rm -f "$shot.out"
  mkfifo "$shot.out"
  "$sim" --headless --once --screenshot "$shot" "$@" >"$shot.out" &
  sim_pid=$!
  exec 3<"$shot.out"
  if ! read -r -t 30 pty <&3; then
    echo "velno-sim did not print its pseudo-terminal"
    exit 1
  fi
}
# velno-sim ends once the far end has closed the line, and writes its screenshot then.
end_sim() {
  local status=0
  wait "$sim_pid" || status=$?
  sim_pid=""
  exec 3<&-
  [ "$status" -eq 0 ] || { echo "velno-sim ended with $status"; exit 1; }
}

# One script both ways: `velno run` of it (and of what the board's main() adds after it: the
# second image ROM and its first image) on a fresh velno-sim, and its export built into the
# board's firmware and booted in QEMU on another; the two screenshots must be the same.
board_case() {
  local script="$1" name status different
  name=$(basename "$script" .velno)
  cp "$script" "$name-reference.velno"
  printf 'download images2\nBP 200 150 0 2\n' >>"$name-reference.velno"
  "$velno" export-c "$script" -o "$name.c"
  cmake -S "$source/firmware/examples/lm3s6965" -B "fw-$name" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$source/firmware/examples/arm-none-eabi.cmake" \
    -DVELNO_SCRIPT_C="$work/$name.c" -DVELNO_ROM_C="$work/second_rom.c" >"fw-$name-configure.log"
  cmake --build "fw-$name"

  start_sim "$name-reference.png"
  "$velno" run "$name-reference.velno" --port "$pty"
  end_sim

  # QEMU sets its end of the line to 115200 once and never passes on the rate the firmware
  # gives the board's UART: the line cannot tell the rates apart, so the module takes every byte.
  start_sim "$name-board.png" --lenient-line
  status=0
  timeout 300 qemu-system-arm -M lm3s6965evb -nographic -monitor none -semihosting \
    -kernel "fw-$name/velno_board.elf" -serial "$pty" || status=$?
  end_sim
  if [ "$status" -ne 0 ]; then
    echo "$name: the board's firmware ended with $status (1: a library call failed, 124: it hung)"
    exit 1
  fi

  if cmp -s "$name-reference.png" "$name-board.png"; then
    echo "$name: the board drew the same screen as velno run"
    return 0
  fi
  if command -v compare >/dev/null 2>&1; then
    different=$(compare -metric AE "$name-reference.png" "$name-board.png" "$name-diff.png" 2>&1 ||
      true)
    echo "$name: screens differ: $different pixels ($name-diff.png in $work)"
    [ "$different" = "0" ] && return 0
  fi
  echo "$name: screens differ: $work/$name-reference.png and $work/$name-board.png"
  exit 1
}

board_case show.velno
board_case designed_screen.velno
