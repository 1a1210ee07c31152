#!/bin/sh
# Compiles the firmware library alone with one compiler and strict flags, as someone who copies
# firmware/ into their own project would.
#   compile_check.sh COMPILER OUT_DIR FLAGS...
# Exits 77 (reported as skipped) when the compiler is not installed.
set -eu
compiler="$1"
out="$2"
shift 2
if ! command -v "$compiler" >/dev/null 2>&1; then
  echo "skipped: $compiler is not installed"
  exit 77
fi
here="$(cd "$(dirname "$0")/../src" && pwd)"
mkdir -p "$out"
set -x
"$compiler" "$@" -I"$here" -c "$here/velno.c" -o "$out/velno.o"
