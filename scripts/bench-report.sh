#!/usr/bin/env bash
# Runs every benchmark on an optimised build (./build-bench) and prints one table: each figure
# with the physical limit or yardstick beside it and the goal it is held to.
# Usage: bash scripts/bench-report.sh            (about 10 minutes of runs after the build)
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build-bench
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cmake -S . -B "$bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$bench" -j"$(nproc)" --target velno-panel minimal_window reply_wait_bench \
  line_owner_bench click_bench demo_cpu_bench download_bench sim_model_bench sim_drawing_bench \
  rom_build_bench velno-rom picture_convert_bench folder_list_bench panel_download_bench \
  firmware_bench >/dev/null

export QT_QPA_PLATFORM=offscreen
echo "running the benchmarks (the 19200-baud download alone takes about a minute)…" >&2
"$bench/bench/serial/reply_wait_bench" >"$out/reply" 2>/dev/null
"$bench/bench/serial/line_owner_bench" >"$out/owner" 2>/dev/null
"$bench/bench/app/click_bench" >"$out/click" 2>/dev/null
"$bench/bench/app/demo_cpu_bench" >"$out/demo" 2>/dev/null
"$bench/bench/app/download_bench" >"$out/download" 2>/dev/null
"$bench/bench/app/panel_download_bench" --runs 2 >"$out/panel" 2>/dev/null || true
"$bench/bench/sim/sim_model_bench" --benchmark_filter='BM_ModelGraphicDemonstrationStream/20000' \
  >"$out/model" 2>/dev/null
"$bench/bench/sim/sim_drawing_bench" --benchmark_format=csv >"$out/drawing" 2>/dev/null
"$bench/bench/images/rom_build_bench" >"$out/rom" 2>/dev/null
"$bench/bench/app/picture_convert_bench" >"$out/picture" 2>/dev/null
"$bench/bench/app/folder_list_bench" >"$out/folder" 2>/dev/null
"$bench/bench/firmware/firmware_bench" >"$out/firmware" 2>/dev/null || true
QT_QPA_PLATFORM= bash scripts/bench-startup.sh "$bench" 7 >"$out/startup" 2>/dev/null

num() { grep -m1 -oP "$2" "$out/$1" | head -1 || echo "?"; }

reply_median=$(num reply 'median \K[0-9.]+(?= ms)')
reply_cpu=$(num reply 'CPU time \K[0-9.]+(?= ms)')
click=$(num click 'median \K[0-9.]+(?= ms)')
demo_cpu=$(num demo '= \K[0-9.]+(?= %)')
turnaround=$(num download 'turnaround.*median \K[0-9.]+(?= ms)')
d19=$(grep -m1 '^ 19200 baud: ' "$out/download" | grep -oP 'ratio \K[0-9.]+' || echo "?")
d19w=$(grep -m1 '^ 19200 baud: ' "$out/download" | grep -oP 'wall \K[0-9.]+' || echo "?")
d19l=$(grep -m1 '^ 19200 baud: ' "$out/download" | grep -oP 'line time \K[0-9.]+' || echo "?")
d115=$(grep '^115200 baud: ' "$out/download" | grep -oP 'ratio \K[0-9.]+' | sort -n | sed -n '2p')
d115l=$(grep -m1 '^115200 baud: ' "$out/download" | grep -oP 'line time \K[0-9.]+' || echo "?")
d19stall=$(grep -m1 '^ 19200 baud: longest' "$out/download" | grep -oP 'stall \K[0-9.]+' || echo "?")
baud_stall=$(num owner 'baud change.*stall \K[0-9.]+')
print_stall=$(num owner 'direct print.*stall \K[0-9.]+')
flood_mem=$(num owner 'peak memory growth \K[0-9.]+')
flood_idle=$(num owner 'CPU in the second after \K[0-9.]+')
model=$(num model 'bytes_per_second=\K[0-9.]+[kMG]?(?=/s)')
rom_cat=$(num rom 'cat\)\s+\K[0-9.]+')
rom_build=$(num rom 'write \+ rename\s+\K[0-9.]+')
rom_ratio=$(num rom 'write \+ rename\s+[0-9.]+ ms\s+\K[0-9.]+(?=x)')
rom_flush=$(num rom 'flushed to disk\s+[0-9.]+ ms\s+\K[0-9.]+(?=x)')
# The slowest of the drawing commands far beyond the screen (/1/) and on it (/0/), in ms.
slowest() {
  awk -F, -v far="$1" '$1 ~ "BM_DrawingCommand/[0-9]+/" far "/" && $4 > m { m = $4 }
    END { printf "%.3f", m / 1000 }' "$out/drawing"
}
draw_far=$(slowest 1)
draw_on=$(slowest 0)
pic_ours=$(num picture 'velno-rom convert, whole process\s+\K[0-9.]+')
pic_magick=$(num picture 'ImageMagick convert, whole process\s+\K[0-9.]+')
if [ "$pic_magick" = "?" ]; then pic_magick="not installed"; else pic_magick="$pic_magick ms"; fi
pic_fs=$(num picture 'Floyd–Steinberg: median \K[0-9.]+(?= ms)')
pic_fs_worst=$(num picture 'Floyd–Steinberg: median .*worst \K[0-9.]+(?= ms)')
folder_shown_empty=$(num folder 'window shown after\s+\K[0-9.]+')
folder_shown_large=$(num folder 'window shown after\s+[0-9.]+ ms\s+\K[0-9.]+')
folder_stall=$(num folder 'longest stall while filling\s+[0-9.]+ ms\s+\K[0-9.]+')
folder_change=$(num folder 'stall, change empty->large\s+\K[0-9.]+')
folder_download=$(num folder 'stall, Download pressed\s+\K[0-9.]+')
folder_download_read=$(num folder 'stall, Download while read\s+\K[0-9.]+')
folder_subfolders=$(num folder 'stall, change to subfolders\s+\K[0-9.]+')
start_panel=$(num startup 'velno-panel \K[0-9]+')
start_min=$(num startup 'minimal Qt window \K[0-9]+')
fw_text=$(num firmware 'without the download: \K[0-9]+')
fw_text_all=$(num firmware 'with the download:\s+\K[0-9]+')
fw_handle=$(num firmware 'handle on Cortex-M3:\s+\K[0-9]+')
fw_equal=$(num firmware '^\K[0-9]+ of [0-9]+(?= commands)')

cat <<TABLE

VELNO panel benchmark report — $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(uname -m), Release build

| Figure | Measured | Physical limit / yardstick | Goal |
|---|---|---|---|
| Download of a full 102400-byte ROM, 19200 baud (virtual module) | ${d19w} s = ${d19} × line time | line time ${d19l} s | ≤ 1.02 × |
| Download of a full 102400-byte ROM, 115200 baud (virtual module, median of 3) | ${d115} × line time | line time ${d115l} s | ≤ 1.05 × |
| Turnaround, ready byte → next page's first byte (median) | ${turnaround} ms | one byte at 115200 baud: 0.087 ms | ≤ 1 ms |
| Reply wait reaction, byte written → wait returns (median) | ${reply_median} ms | one byte at 19200 baud: 0.52 ms | ≤ 1 ms |
| CPU while waiting 2 s on a silent port | ${reply_cpu} ms | 0 | ≤ 20 ms |
| CPU during "Line Graphic Demo" at 19200 baud | ${demo_cpu} % of a core | 0 | ≤ 5 % |
| Longest event-loop stall: full download at 19200 / baud change / 64 KiB direct print | ${d19stall} / ${baud_stall} / ${print_stall} ms | 0 | ≤ 5 ms |
| Peak memory growth under a 50 MB flood nobody reads; CPU in the second after | ${flood_mem} MB; ${flood_idle} ms | the 64 KiB receive limit | ≤ 16 MB |
| Click → packet at the far end (median) | ${click} ms | Clear Screen's 4 bytes at 19200 baud: 2.1 ms on the line | ≤ 1 ms |
| Virtual module throughput, graphic demonstrations' stream | ${model}B/s | the 115200-baud line: 11.5 kB/s | ≥ 1.2 MB/s |
| ROM build, 1000 files of 9662 bytes, written and renamed | ${rom_build} ms = ${rom_ratio} × (${rom_flush} × if also flushed to disk) | reading the files: ${rom_cat} ms | ≤ 2 × |
| 1920 × 1080 JPEG → 320 × 240 one-bit BMP, Floyd–Steinberg (\`velno-rom convert\`, median) | ${pic_ours} ms | ImageMagick \`convert -resize 320x240 -dither FloydSteinberg -monochrome\`: ${pic_magick} | ≤ ImageMagick |
| Import preview update while the threshold moves, Floyd–Steinberg (median, worst) | ${pic_fs} ms, ${pic_fs_worst} ms | one frame at 60 Hz: 16.7 ms | ≤ 16 ms |
| BMP page on a folder of 20,000 files: window shown; longest event-loop stall while the lists fill, at start-up / on a folder change | ${folder_shown_large} ms; ${folder_stall} / ${folder_change} ms | the same window on an empty folder: ${folder_shown_empty} ms | as fast as empty; ≤ 50 ms |
| BMP page, Download pressed on the folder of 20,000 files until the line takes the download: listed / pressed while the folder is read; changing to a folder of 20,000 subfolders | ${folder_download} / ${folder_download_read} ms; ${folder_subfolders} ms | 0 | ≤ 50 ms |
| Start-up to a mapped window (Xvfb, median of 7) | ${start_panel} ms | minimal Qt window: ${start_min} ms | (yardstick) |
| Firmware library on Cortex-M3 at -Os: .text without / with the download; RAM of a handle | ${fw_text} / ${fw_text_all} bytes; ${fw_handle} bytes | — | ≤ 4096 / 6144; ≤ 32 |
| Firmware library's bytes per command equal to the panel's | ${fw_equal} | — | all |
| Slowest drawing command far beyond the screen (12 figures to 65535, 16-pixel round pen, solid and dotted) | ${draw_far} ms | the same figures on the screen: slowest ${draw_on} ms | ≤ 0.5 ms, same order |
TABLE

echo
echo "The download from the whole panel (its BMP page and traffic monitor on the GUI thread):"
sed -n '/run(s) of each/,$p' "$out/panel"
