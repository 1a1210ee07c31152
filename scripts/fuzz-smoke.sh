#!/usr/bin/env bash
# Builds the fuzz targets in ./build-fuzz (clang's libFuzzer with address and undefined-behaviour
# checks, no Qt), writes their seeds and runs each target briefly: FUZZ_SECONDS (10 by default)
# each. A crash or a broken invariant fails the run and leaves the input that caused it in
# build-fuzz/artifacts/. What a run adds to build-fuzz/corpus/<target>/ is kept for the next run.
# Warnings become errors when CI is set.
#   FUZZ_SECONDS=600 scripts/fuzz-smoke.sh mono_bmp_fuzz   # one target, ten minutes
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/compiler-cache.sh
seconds="${FUZZ_SECONDS:-10}"
all=(field_value_fuzz mono_bmp_fuzz image_rom_fuzz module_model_fuzz flash_download_fuzz
     traffic_decoder_fuzz command_script_fuzz frame_reader_fuzz firmware_encoder_fuzz)
targets=("${@:-${all[@]}}")

werror=OFF
[ -n "${CI:-}" ] && werror=ON

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVELNO_FUZZ=ON -DVELNO_BUILD_TESTS=OFF -DVELNO_BUILD_BENCH=OFF -DVELNO_WERROR="$werror" >/dev/null
cmake --build build-fuzz --target velno_fuzz -j"$(nproc)"

seeds=build-fuzz/seeds
rm -rf "$seeds"
build-fuzz/fuzz/velno_fuzz_seeds "$seeds"
mkdir -p build-fuzz/artifacts

options() {
  case "$1" in
    field_value_fuzz) echo "-max_len=256 -dict=fuzz/dict/field.dict" ;;
    mono_bmp_fuzz) echo "-max_len=12000 -dict=fuzz/dict/bmp.dict" ;;
    image_rom_fuzz) echo "-max_len=24000 -dict=fuzz/dict/bmp.dict" ;;
    module_model_fuzz) echo "-max_len=4096 -dict=fuzz/dict/protocol.dict" ;;
    flash_download_fuzz) echo "-max_len=1024" ;;
    traffic_decoder_fuzz) echo "-max_len=8192 -dict=fuzz/dict/protocol.dict" ;;
    command_script_fuzz) echo "-max_len=4096 -dict=fuzz/dict/protocol.dict" ;;
    frame_reader_fuzz) echo "-max_len=4096 -dict=fuzz/dict/protocol.dict" ;;
    firmware_encoder_fuzz) echo "-max_len=512" ;;
  esac
}

for target in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$target"
  log="build-fuzz/$target.log"
  mkdir -p "$corpus"
  echo "== $target: ${seconds} s"
  status=0
  # shellcheck disable=SC2046
  build-fuzz/fuzz/"$target" $(options "$target") -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target-" \
    "$corpus" "$seeds/$target" >"$log" 2>&1 || status=$?
  grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)|invariant broken|^SUMMARY' "$log" || true
  echo "corpus: $(find "$corpus" -type f | wc -l) inputs"
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log" >&2
    echo "$target failed (status $status); the input is in build-fuzz/artifacts/" >&2
    exit 1
  fi
done
