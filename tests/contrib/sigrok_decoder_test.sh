#!/usr/bin/env bash
# The sigrok decoder on a logic analyzer's capture: known traffic written as UART frames at
# 19200 baud into a VCD file, decoded by Debian's sigrok-cli with the uart decoder and velno
# stacked on it, compared with the annotations written out by hand.
#   sigrok_decoder_test.sh DECODERS_DIR TRAFFIC EXPECTED SCRATCH
set -euo pipefail
decoders=$1 traffic=$2 expected=$3 scratch=$4
command -v sigrok-cli >/dev/null || { echo "sigrok-cli is not installed"; exit 77; }
mkdir -p "$scratch"
python3 "$(dirname "$0")/uart_vcd.py" "$traffic" "$scratch/capture.vcd" 19200
SIGROKDECODE_DIR=$decoders sigrok-cli -I vcd -i "$scratch/capture.vcd" \
  -P uart:rx=rx:tx=tx:baudrate=19200,velno -A velno >"$scratch/annotations.txt"
diff -u "$expected" "$scratch/annotations.txt"
echo "ok: $(wc -l <"$expected") annotations"
