#!/usr/bin/env bash
# Screenshots of the panel as an operator first sees it on a 1366 × 768 laptop screen: the one
# window with the Module screen docked beside the panel, then the traffic monitor docked below
# it, the Port, Script and View menus (with the Language choice), each page, the BMP page; and
# the same window on a 1920 × 1080 screen. Runs the panel
# already built in ./build (or BUILD_DIR) with its virtual module under Xvfb with openbox framing
# the window, at 96 DPI, with settings of its own so that nothing remembered changes the first
# view.
# Usage: scripts/screenshots.sh [OUT_DIR] [en|ko]  (default: screenshots/, the system's language)
# Needs xvfb-run, xdotool, openbox and ImageMagick (apt-get install -y imagemagick).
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
for tool in xvfb-run xdotool openbox import convert; do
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
# Screen-sized pictures, enough to fill the thumbnail strip.
for n in 1 2 3 4 5; do
  convert -size 320x240 xc:white -fill black -draw "rectangle $((n * 20)),20 $((n * 50)),220" \
    -draw "circle 240,120 240,$((40 + n * 10))" -monochrome BMP3:"$samples/D_SCREEN$n.BMP"
done
fresh_settings() { printf '[bmp]\nfolder=%s\n' "$samples" >"$config/VELNO/velno-panel.conf"; }
export out panel config language
export QT_FONT_DPI=96 XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=xcb

# Starts openbox and the panel with its virtual module on the display xvfb-run made; defines
# `window`, `shot NAME` and `key KEYS…` for the session's commands.
session='
set -euo pipefail
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
"$panel" --simulator ${language:+--language "$language"} >/dev/null 2>&1 &
pid=$!
trap "kill $pid $wm 2>/dev/null || true" EXIT
window=$(xdotool search --sync --onlyvisible --name "VELNO Mostrel" | head -1)
sleep 1.5
shot() { sleep 0.6; import -window root "$out/$1.png"; echo "$out/$1.png"; }
key() { xdotool key --window "$window" "$@"; }
# Keys to the focused window, as typed: menus open with their Alt mnemonics and follow arrows.
typed() { xdotool key --delay 150 "$@"; }
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
'

fresh_settings
xvfb-run -a -s "-screen 0 1366x768x24 -dpi 96" bash -c "$session"'
shot 00-start-module-screen-docked
# The traffic monitor docked below the Module screen; Clear Screen (the first button in the tab
# order) pressed a few times so that it has rows.
key ctrl+m
sleep 0.5
key Tab Return Return Return
sleep 0.5
shot 01-docked-module-screen-and-monitor
key ctrl+m
shot 02-monitor-closed
# The menus, each open in turn; the View menu with its Language choice.
typed alt+p
shot 03-port-menu
typed Escape alt+s
shot 04-script-menu
typed Escape alt+v Down Right
shot 05-view-language-menu
typed Escape Escape Escape
# The pages in turn, from the Text page (Ctrl+Tab steps to the next).
for page in 1-text 2-system 3-graphic 4-data 5-bmp; do
  shot "page-$page"
  key ctrl+Tab
done
key ctrl+d
shot 11-module-screen-hidden
'

# A full HD screen: the Module screen at twice its size, the monitor with more rows.
fresh_settings
xvfb-run -a -s "-screen 0 1920x1080x24 -dpi 96" bash -c "$session"'
key ctrl+m
sleep 0.5
key Tab Return Return Return
sleep 0.5
shot 20-full-hd-docked
'
