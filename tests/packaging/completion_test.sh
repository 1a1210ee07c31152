#!/bin/bash
# The shell completion of the four programs offers what they declare: commands, options and the
# values of options (rates, dithering methods, captions with blanks, files of the right kind).
# Usage: completion_test.sh VELNO VELNO_ROM VELNO_SIM VELNO_PANEL COMPLETION_FILE
set -u
completion=$5
source "$completion"
failed=0
# The programs side by side, as installed.
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
mkdir "$files/bin"
for program in "$1" "$2" "$3" "$4"; do ln -s "$program" "$files/bin/"; done
velno=$files/bin/velno
rom=$files/bin/velno-rom
sim=$files/bin/velno-sim
panel=$files/bin/velno-panel

# The completions for a command line whose last word is being completed, one a line, sorted.
completions() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    case $(basename "$1") in
        velno-rom) _velno_rom ;;
        velno-sim | velno-panel) _velno_sim ;;
        *) _velno ;;
    esac
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort -u
}

expect() {
    if [[ $2 == "$3" ]]; then
        echo "ok: $1"
    else
        printf 'FAILED: %s\n  expected: %s\n  got:      %s\n' "$1" "${2//$'\n'/ }" "${3//$'\n'/ }"
        failed=1
    fi
}

lines() { printf '%s\n' "$@" | LC_ALL=C sort -u; }

# A folder of files of every kind the programs take.
mkdir -p "$files/work/pictures"
cd "$files/work" || exit 1
touch show.velno notes.txt BmpImage.Rom old.rom logo.bmp photo.JPG drawing.svg out.c data.bin

# Commands and their names.
expect "velno's commands" \
    "$(lines baud commands decode demo detect download export-c free id listen print-bmp run send \
        send-bytes)" \
    "$(completions "$velno" "")"
expect "command names and captions after send" \
    "$(lines LI LINE 'LINE\ TO' 'Line\ style' 'Line\ sytle' Linebold)" \
    "$(completions "$velno" --port /dev/null send li)"
expect "a caption with blanks, quoted" 'Clear\ Screen' "$(completions "$velno" send Clear)"
expect "a caption's code" "CL" "$(completions "$velno" send cl | head -1)"
expect "no name after the first argument" "" "$(completions "$velno" send CL "")"
expect "velno-rom's commands" "$(lines export-c extract)" "$(completions "$rom" e)"
# Under a Korean locale the programs speak Korean; the completion reads them in English.
korean() { (unset LC_ALL LC_MESSAGES LANGUAGE; export LANG=ko_KR.UTF-8; completions "$@"); }
expect "velno's commands under a Korean locale" \
    "$(completions "$velno" "")" "$(korean "$velno" "")"
expect "captions under a Korean locale" "GetID" "$(korean "$velno" send get)"
expect "velno-rom's commands under a Korean locale" "$(completions "$rom" e)" "$(korean "$rom" e)"

# Options, each program's own and each command's.
expect "velno's options" "--timeout" "$(completions "$velno" --ti)"
expect "-q and -v's long names" "$(lines --quiet)" "$(completions "$velno" send --qu)"
expect "print-bmp's own options" "--x" "$(completions "$velno" print-bmp --x)"
expect "velno-sim's options" "$(lines --headless --help)" "$(completions "$sim" --he)"
expect "velno-panel's options" "--simulator" "$(completions "$panel" --sim)"
expect "convert's options" "$(lines --dither)" "$(completions "$rom" convert --di)"

# Values of options.
expect "velno's rates for --baud, and auto" \
    "$(lines 115200 19200 2400 28800 38400 4800 57600 9600 auto)" \
    "$(completions "$velno" --baud "")"
expect "the rates baud takes" "$(lines 115200)" "$(completions "$velno" baud 11)"
expect "velno-sim --baud takes the module's rates" "$(lines 19200)" "$(completions "$sim" --baud 19)"
expect "dithering methods" "$(lines atkinson bayer4 bayer8 floyd-steinberg none)" \
    "$(completions "$rom" convert --dither "")"
expect "a dithering method begun" "$(lines bayer4 bayer8)" "$(completions "$rom" convert --dither b)"
expect "languages" "$(lines en ko)" "$(completions "$panel" --language "")"
expect "no value offered for --timeout" "" "$(completions "$velno" --timeout "")"
# Serial ports are devices: whatever this machine has, no other file is offered.
offered=$(completions "$velno" --port /dev/tty)
for port in $offered; do
    [[ -c $port ]] || expect "--port offers devices only" "a device" "$port"
done
expect "no port where there is none" "" "$(completions "$velno" --port /nonexistent/)"

# Files of the kind each command takes.
expect "scripts for run" "$(lines notes.txt pictures show.velno)" "$(completions "$velno" run "")"
expect "folders and .Rom files for download" "$(lines BmpImage.Rom old.rom pictures)" \
    "$(completions "$velno" download "")"
expect "BMP files for print-bmp" "$(lines logo.bmp pictures)" "$(completions "$velno" print-bmp "")"
expect "pictures for convert" "$(lines drawing.svg logo.bmp photo.JPG pictures)" \
    "$(completions "$rom" convert "")"
expect "a folder for convert -o" "pictures" "$(completions "$rom" convert -o "")"
expect "C files for export-c -o" "$(lines out.c pictures)" "$(completions "$velno" export-c -o "")"
expect "PNG for --screenshot" "pictures" "$(completions "$sim" --screenshot "")"
expect "folders for build" "pictures" "$(completions "$rom" build "")"

# zsh takes the same completion through its bash layer: the four programs registered, and the
# functions giving the same values there, run as zsh runs them (ksh arrays, sh emulation).
if command -v zsh >/dev/null; then
    zsh_completions() {
        zsh -c 'autoload -U compinit && compinit -u -D
                autoload -U +X bashcompinit && bashcompinit && source "$0"
                print -r -- ${_comps[velno]}, ${_comps[velno-rom]}, ${_comps[velno-sim]}, ${_comps[velno-panel]}
                complete_with() {
                    emulate -L sh; setopt kshglob noshglob braceexpand ksharrays
                    local fn=$1; shift
                    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=()
                    $fn
                    printf "%s\n" "${COMPREPLY[@]}"
                }
                complete_with _velno "$1" --baud 11
                complete_with _velno "$1" send Clear
                complete_with _velno_rom "$2" convert --dither fl' "$completion" "$velno" "$rom" 2>&1
    }
    expect "zsh: the four programs, and their values" \
        "_bash_complete -o filenames -F _velno, _bash_complete -o filenames -F _velno_rom, _bash_complete -o filenames -F _velno_sim, _bash_complete -o filenames -F _velno_sim
115200
Clear\ Screen
floyd-steinberg" "$(zsh_completions)"
fi
exit $failed
