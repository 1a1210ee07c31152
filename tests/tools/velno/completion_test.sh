#!/bin/bash
# The bash completion of velno and velno-rom offers what the programs' own help and command
# listing say, and the manual pages built from their --help render that help.
# Usage: completion_test.sh VELNO VELNO_ROM COMPLETION_FILE [MAN_PAGE_DIR]
set -u
velno=$1
rom=$2
source "$3"
man_dir=${4:-}
failed=0

# The completions for a command line whose last word is being completed, one a line, sorted.
completions() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    if [[ $(basename "$1") == velno-rom ]]; then _velno_rom; else _velno; fi
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

expect() {
    if [[ $2 == "$3" ]]; then
        echo "ok: $1"
    else
        printf 'FAILED: %s\n  expected: %s\n  got:      %s\n' "$1" "${2//$'\n'/ }" "${3//$'\n'/ }"
        failed=1
    fi
}

expect "velno's commands" \
    "$(printf '%s\n' baud commands decode demo detect download export-c free id listen print-bmp run send send-bytes)" \
    "$(completions "$velno" "")"
expect "command names and captions after send" \
    "$(printf '%s\n' LI LINE 'LINE\ TO' 'Line\ sytle' Linebold)" \
    "$(completions "$velno" --port /dev/ttyS0 send li)"
expect "a caption's code" "CL" "$(completions "$velno" send cl | head -1)"
# Under a Korean locale the programs speak Korean; the completion reads them in English.
korean() { (unset LC_ALL LC_MESSAGES LANGUAGE; export LANG=ko_KR.UTF-8; completions "$@"); }
expect "velno's commands under a Korean locale" \
    "$(completions "$velno" "")" "$(korean "$velno" "")"
expect "captions without arguments under a Korean locale" "GetID" "$(korean "$velno" send get)"
expect "velno-rom's commands under a Korean locale" "$(completions "$rom" e)" "$(korean "$rom" e)"
expect "Clear Screen by its caption" 'Clear\ Screen' "$(completions "$velno" send Clear)"
expect "no name after the first argument" "" "$(completions "$velno" send CL "")"
expect "options" "--timeout" "$(completions "$velno" --ti)"
expect "print-bmp's own options" "$(printf '%s\n' --x)" "$(completions "$velno" print-bmp --x)"
expect "demonstrations" "$(printf '%s\n' box)" "$(completions "$velno" demo b)"
expect "velno-rom's commands" "$(printf '%s\n' export-c extract)" "$(completions "$rom" e)"

if [[ -n $man_dir ]] && command -v man >/dev/null && command -v col >/dev/null; then
    for program in velno velno-rom velno-sim; do
        rendered=$(MANWIDTH=200 man -l "$man_dir/$program.1" 2>/dev/null | col -bx)
        expect "$program.1 names it" "$program - " "$(grep -o "^ *$program - " <<<"$rendered" | sed 's/^ *//')"
    done
    # The whole help, as the program prints it.
    rendered=$(MANWIDTH=200 man -l "$man_dir/velno.1" 2>/dev/null | col -bx)
    while IFS= read -r line; do
        [[ -z $line ]] && continue
        grep -qF -- "$(sed 's/^ *//' <<<"$line")" <<<"$rendered" ||
            expect "velno.1 holds the help's line" "$line" ""
    done < <("$velno" --language en --help)
    expect "velno.1 read" "yes" "$(grep -q 'Usage: velno \[OPTIONS\] COMMAND' <<<"$rendered" && echo yes)"
fi
exit $failed
