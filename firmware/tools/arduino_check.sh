#!/bin/sh
# The Arduino example built for an Uno (ATmega328P) as the Arduino IDE would, against Debian's
# arduino-core-avr with avr-gcc and avr-g++: the sketch, the library's src/, and the core files
# the sketch needs (all of the core does not compile with Debian's avr-gcc 5.4: WString.cpp).
# Prints .text, .data and .bss of the linked sketch and fails when one of the library's tables
# would sit in RAM.
#   arduino_check.sh OUT_DIR [CORE_ROOT]
# CORE_ROOT defaults to /usr/share/arduino/hardware/arduino/avr. Exits 77 (reported as skipped)
# when avr-g++ or the core is not installed.
set -eu
out="$1"
root="${2:-/usr/share/arduino/hardware/arduino/avr}"
for tool in avr-gcc avr-g++ avr-size avr-nm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (scripts/setup.sh installs gcc-avr)"
    exit 77
  fi
done
if [ ! -f "$root/cores/arduino/Arduino.h" ]; then
  echo "skipped: no Arduino AVR core in $root (scripts/setup.sh installs arduino-core-avr)"
  exit 77
fi
here="$(cd "$(dirname "$0")/.." && pwd)"
core="$root/cores/arduino"
rm -rf "$out"
mkdir -p "$out"

# The Uno's board definition, as boards.txt gives it.
board="-mmcu=atmega328p -DF_CPU=16000000L -DARDUINO=10807 -DARDUINO_AVR_UNO -DARDUINO_ARCH_AVR"
includes="-I$core -I$root/variants/standard -I$here/src"
common="-Os -g -ffunction-sections -fdata-sections $board $includes"
cflags="-std=gnu11 $common"
cxxflags="-std=gnu++11 -fpermissive -fno-exceptions -fno-threadsafe-statics $common"

set -x
# The sketch, as the IDE turns it into C++: Arduino.h first.
{
  printf '#include <Arduino.h>\n#line 1 "HelloVelno.ino"\n'
  cat "$here/examples/HelloVelno/HelloVelno.ino"
} >"$out/HelloVelno.cpp"
# shellcheck disable=SC2086 # the flags are words
avr-g++ $cxxflags -Wall -Wextra -Werror -c "$out/HelloVelno.cpp" -o "$out/HelloVelno.o"
# The library as the IDE compiles src/: every .c file in it, C with the core's flags.
for c in "$here"/src/*.c; do
  # shellcheck disable=SC2086
  avr-gcc $cflags -Wall -Wextra -Wpedantic -Werror -c "$c" -o "$out/lib_$(basename "$c" .c).o"
done
# The core, without warnings (the IDE builds it with -w).
for c in wiring.c wiring_digital.c hooks.c; do
  # shellcheck disable=SC2086
  avr-gcc $cflags -w -c "$core/$c" -o "$out/core_$c.o"
done
for cpp in main.cpp HardwareSerial.cpp HardwareSerial0.cpp Print.cpp abi.cpp new.cpp; do
  # shellcheck disable=SC2086
  avr-g++ $cxxflags -w -c "$core/$cpp" -o "$out/core_$cpp.o"
done
avr-gcc -mmcu=atmega328p -Os -Wl,--gc-sections -o "$out/HelloVelno.elf" "$out"/*.o -lm
set +x

avr-size -A "$out/HelloVelno.elf" | awk '
  $1 == ".text" || $1 == ".data" || $1 == ".bss" { size[$1] = $2 }
  END { printf "HelloVelno for an Uno (ATmega328P, -Os, --gc-sections): .text %d  .data %d  .bss %d bytes\n", size[".text"], size[".data"], size[".bss"] }'
# The library alone on both targets, side by side (the Cortex-M3 where its compiler is there).
sum_sections() {
  awk -v what="$1" '
    $1 ~ /^\.text/ { text += $2 }
    $1 ~ /^\.rodata/ { rodata += $2 }
    $1 ~ /^\.data/ { data += $2 }
    $1 ~ /^\.bss/ { bss += $2 }
    END { printf "the library alone, %s: .text %d  .rodata %d  .data %d  .bss %d bytes\n", what, text, rodata, data, bss }'
}
avr-size -A "$out/lib_velno.o" | sum_sections "ATmega328P (.rodata would be copied into RAM)"
if command -v arm-none-eabi-gcc >/dev/null 2>&1; then
  arm-none-eabi-gcc -std=c99 -mcpu=cortex-m3 -mthumb -Os -ffunction-sections -fdata-sections \
    -I"$here/src" -c "$here/src/velno.c" -o "$out/velno_cortex_m3.o"
  arm-none-eabi-size -A "$out/velno_cortex_m3.o" | sum_sections "Cortex-M3 (.rodata stays in flash there)"
fi
# The library's constants live in program memory. Its objects hold no section that AVR copies
# into RAM (.data, and .rodata with its unnamed strings), and in the sketch no symbol of its
# tables (layout_*, velno_*) is in RAM: nm calls program memory t, RAM d/D or b/B.
ram_sections=$(for o in "$out"/lib_*.o; do avr-size -A "$o"; done |
  awk '$1 ~ /^\.(data|rodata)/ && $2 > 0 { print $1 }')
in_ram=$(avr-nm "$out/HelloVelno.elf" | awk '$2 ~ /^[dDbB]$/ && $3 ~ /^(layout_|velno_)/ { print $3 }')
if [ -n "$ram_sections$in_ram" ]; then
  echo "library constants in RAM:" $ram_sections $in_ram
  exit 1
fi
echo "the library's tables are in program memory: none of its bytes is in .data or .bss"
