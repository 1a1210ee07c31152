#!/bin/sh
# The firmware library where int has 16 bits: compiled for an ATmega328P with Debian's avr-gcc
# and strict flags, then its footprint printed, the library's object alone and a small program
# linked over it. Fails when a constant of the library would take RAM.
#   avr_check.sh OUT_DIR
# Exits 77 (reported as skipped) when avr-gcc is not installed.
set -eu
out="$1"
for tool in avr-gcc avr-size; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (scripts/setup.sh installs gcc-avr)"
    exit 77
  fi
done
here="$(cd "$(dirname "$0")/.." && pwd)"
src="$here/src"
mkdir -p "$out"
flags="-std=c99 -Wall -Wextra -Wpedantic -Werror -mmcu=atmega328p -Os -ffunction-sections -fdata-sections"
set -x
# shellcheck disable=SC2086 # the flags are words
avr-gcc $flags -I"$src" -c "$src/velno.c" -o "$out/velno.o"
# shellcheck disable=SC2086
avr-gcc $flags -I"$src" -c "$here/tools/avr_probe.c" -o "$out/avr_probe.o"
avr-gcc -mmcu=atmega328p -Wl,--gc-sections "$out/avr_probe.o" "$out/velno.o" -o "$out/avr_probe.elf"
set +x

# On AVR constant data (.rodata) is copied into RAM at start-up, as .data is: the library keeps
# its tables in program memory, so none of its bytes may land there.
avr-size -A "$out/velno.o" | awk '
  $1 ~ /^\.text/ { text += $2 }
  $1 ~ /^\.(data|rodata)/ { ram += $2; if ($2 > 0) where = where " " $1 }
  $1 ~ /^\.bss/ { bss += $2 }
  END {
    printf "library alone (velno.o, every function): .text %d  .data %d  .bss %d bytes\n", text, ram, bss
    if (ram > 0) { print "constant data in RAM:" where; exit 1 }
  }'
avr-size -A "$out/avr_probe.elf" | awk '
  $1 == ".text" || $1 == ".data" || $1 == ".bss" { size[$1] = $2 }
  END { printf "small program, linked with --gc-sections: .text %d  .data %d  .bss %d bytes\n", size[".text"], size[".data"], size[".bss"] }'
