#!/usr/bin/env bash
# Screenshots of the panel as an operator first sees it on a 1366 × 768 laptop screen: each page,
# the Module screen beside the panel, the traffic monitor shown, the BMP page. Runs the panel
# already built in ./build (or BUILD_DIR) with its virtual module under Xvfb, at 96 DPI, with
# settings of its own so that nothing remembered changes the first view.
# Usage: scripts/screenshots.sh [OUT_DIR] [en|ko]  (default: screenshots/, the system's language)
# Needs xvfb-run, xdotool and ImageMagick (apt-get install -y imagemagick).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
out=${1:-screenshots}
language=${2:-}
case "$language" in
  "" | en | ko) ;;
  *) echo "screenshots.sh: the language is en or ko, got '$language'" >&2; exit 2 ;;
esac
panel="$build/app/velno-panel"
[ -x "$panel" ] || { echo "screenshots.sh: $panel is not built" >&2; exit 1; }
for tool in xvfb-run xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "screenshots.sh: $tool is missing" >&2; exit 1; }
done
mkdir -p "$out"
out=$(cd "$out" && pwd)
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
# A folder of sample pictures for the BMP page: two 1-bit ones of different sizes, and one of 24
# bits per pixel, which the page marks.
samples="$config/samples"
mkdir -p "$samples" "$config/VELNO"
convert -size 320x240 xc:white -fill black -draw "circle 160,120 160,30" -draw "line 0,0 319,239" \
  -monochrome BMP3:"$samples/A_CIRCLE.BMP"
convert -size 48x48 xc:white -fill black -draw "rectangle 8,8 39,39" -monochrome BMP3:"$samples/B_BOX.BMP"
convert -size 64x32 gradient:red-blue -type TrueColor BMP3:"$samples/C_COLOUR.BMP"
printf '[bmp]\nfolder=%s\n' "$samples" >"$config/VELNO/velno-panel.conf"
export out panel config language
export QT_FONT_DPI=96 XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=xcb

xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
set -euo pipefail
"$panel" --simulator ${language:+--language "$language"} >/dev/null 2>&1 &
pid=$!
trap "kill $pid 2>/dev/null || true" EXIT
window=$(xdotool search --sync --onlyvisible --name "VELNO Mostrel" | head -1)
# The Module screen window by its title in the panel'"'"'s language.
screen_title="Module screen"
case "${language:-${LC_ALL:-${LANG:-}}}" in ko*) screen_title="모듈 화면" ;; esac
xdotool search --sync --onlyvisible --name "$screen_title" >/dev/null
sleep 1
shot() { sleep 0.6; import -window root "$out/$1.png"; echo "$out/$1.png"; }
key() { xdotool key --window "$window" "$@"; }
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
shot 00-start-with-module-screen
# The pages in turn, from the Text page (Ctrl+Tab steps to the next).
for page in 1-text 2-system 3-graphic 4-data 5-bmp; do
  shot "page-$page"
  key ctrl+Tab
done
# Back on the Text page: send something so that the monitor has rows, then show it.
key ctrl+m
sleep 0.5
xdotool mousemove --window "$window" 56 262 click 1 # Clear Screen
sleep 0.3
shot 10-traffic-monitor
key ctrl+m
key ctrl+d
shot 11-module-screen-hidden
'
