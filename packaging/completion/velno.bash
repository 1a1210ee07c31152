# bash completion for velno, velno-rom, velno-sim and velno-panel. Everything offered is read
# from the programs themselves (their --help, `velno commands`, the rates and values their help
# names), so it follows whatever the installed version declares. zsh loads this file through
# bashcompinit (see _velno).

# The programs' texts are read in English: the option names are the same in every language, the
# headings are not.
_velno_help() {
    "$@" --language en --help 2>/dev/null
}

# Long options of a help text.
_velno_options_of() {
    _velno_help "$@" | grep -o -- '--[a-z][a-z-]*' | sort -u
}

# The serial ports of this machine: USB adapters, the platform's ports, pseudo-terminals.
_velno_ports() {
    local cur=$1 port
    for port in /dev/ttyUSB* /dev/ttyACM* /dev/ttyS* /dev/serial/by-id/* /dev/pts/[0-9]*; do
        [[ -e $port && $port == "$cur"* ]] && COMPREPLY+=("$port")
    done
}

# Files whose names end in one of the extensions given (in any case), and folders to go into.
_velno_files() {
    local cur=$1
    shift
    local IFS=$'\n' pattern ext
    COMPREPLY+=($(compgen -d -- "$cur"))
    for ext in "$@"; do
        pattern+="${pattern:+|}*.$(printf '%s' "$ext" | tr '[:upper:]' '[:lower:]')"
    done
    local file lower
    for file in $(compgen -f -- "$cur"); do
        [[ -d $file ]] && continue
        lower=$(printf '%s' "$file" | tr '[:upper:]' '[:lower:]')
        eval "case \$lower in $pattern) COMPREPLY+=(\"\$file\") ;; esac"
    done
}

# The words of `text` that begin with `cur` (filtered here: zsh's compgen keeps them all).
_velno_words() {
    local IFS=$' \t\n' word
    for word in $1; do
        case $word in
            "$2"*) COMPREPLY+=("$word") ;;
        esac
    done
}

# The rates velno baud takes, as its help lists them ("RATE is one of 2400, ... or 115200.").
_velno_rates() {
    _velno_help "$1" baud | tr '\n' ' ' | sed -n 's/.*RATE is one of \([^.]*\)\..*/\1/p' |
        tr -s ', ' '\n\n' | grep -x '[0-9]*'
}

# velno send's names: the code letters and the captions of `velno commands`, one a line.
_velno_command_names() {
    "$1" --language en commands 2>/dev/null | sed -n '2,/^$/p' | while IFS= read -r row; do
        [[ -z $row ]] && break
        local code=${row:0:4} caption=${row:6:29}
        code=${code%% *}
        caption=${caption%"${caption##*[! ]}"}
        [[ -n $code ]] && printf '%s\n' "$code"
        [[ -n $caption ]] && printf '%s\n' "$caption"
    done
}

# The value of `prev`, an option of velno or velno-rom; returns 1 when `prev` takes none.
_velno_option_value() {
    local program=$1 prev=$2 cur=$3
    case $prev in
        --port | --answers) _velno_ports "$cur" ;;
        --baud)
            # velno's rates and auto; velno-sim takes any rate: velno's, beside it, are offered.
            if [[ $program == *velno-sim ]]; then
                _velno_words "$(_velno_rates "${program%-sim}")" "$cur"
            else
                _velno_words "$(_velno_rates "$program") auto" "$cur"
            fi
            ;;
        --language) _velno_words "en ko" "$cur" ;;
        --dither)
            _velno_words "$(_velno_help "$program" convert | sed -n 's/^  --dither [A-Z]* *//p' |
                sed 's/(.*//; s/ or /, /g' | tr -s ', ' '\n\n')" "$cur"
            ;;
        --background) _velno_words "white black" "$cur" ;;
        --line) _velno_words "8N1 8E1 8O1 7E1 7O1 8N2" "$cur" ;;
        --screenshot) _velno_files "$cur" png ;;
        -o | --output)
            if [[ $program == *velno-rom && $(_velno_subcommand) == convert ]]; then
                COMPREPLY+=($(compgen -d -- "$cur"))
            else
                _velno_files "$cur" c
            fi
            ;;
        --log) COMPREPLY+=($(compgen -f -- "$cur")) ;;
        --timeout | --x | --y | --layer | --for | --threshold | --brightness | --contrast | \
            --size | --reply-latency | --erase-time | --page-time | --download-timeout | \
            --wrong-ack | --silent-before-page | --late-ready-page | --late-ready-ms | \
            --vanish-at-page | --garbage | --duplicate-ready-page | --drop-byte | \
            --stop-reading-after | --vanish-after) ;;
        *) return 1 ;;
    esac
    return 0
}

# Whether the option `$1` takes a value, for finding the command among the words.
_velno_takes_value() {
    case $1 in
        --port | --answers | --baud | --timeout | --x | --y | --layer | --language | -o | \
            --output | --for | --screenshot | --log | --dither | --background | --size | \
            --threshold | --brightness | --contrast) return 0 ;;
    esac
    return 1
}

# The sub-command of the line being completed, and where it stands (in _velno_at).
_velno_subcommand() {
    local i
    _velno_at=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        if _velno_takes_value "${COMP_WORDS[i]}"; then
            ((i++))
        elif [[ ${COMP_WORDS[i]} != -* ]]; then
            _velno_at=$i
            printf '%s' "${COMP_WORDS[i]}"
            return
        fi
    done
}

_velno() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local program=${COMP_WORDS[0]}
    COMPREPLY=()
    _velno_option_value "$program" "$prev" "$cur" && return

    local command
    command=$(_velno_subcommand)
    _velno_subcommand >/dev/null # _velno_at, in this shell
    if [[ $cur == -* ]]; then
        _velno_words "$(_velno_options_of "$program" $command)" "$cur"
        return
    fi
    if [[ -z $command ]]; then
        _velno_words "$(_velno_help "$program" |
            sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\)\( .*\)\{0,1\}$/\1/p')" "$cur"
        return
    fi
    case $command in
        send)
            if ((COMP_CWORD == _velno_at + 1)); then
                # Code letters and captions; a caption with blanks is offered quoted.
                local IFS=$'\n' name typed
                typed=$(printf '%s' "$cur" | tr '[:upper:]' '[:lower:]')
                for name in $(_velno_command_names "$program"); do
                    case $(printf '%s' "$name" | tr '[:upper:]' '[:lower:]') in
                        "$typed"*) COMPREPLY+=("$(printf '%q' "$name")") ;;
                    esac
                done
            fi
            ;;
        demo) _velno_words "text1 text2 text3 line box circle ellipse" "$cur" ;;
        download) _velno_files "$cur" Rom ;;
        run | export-c) _velno_files "$cur" velno txt ;;
        print-bmp) _velno_files "$cur" bmp ;;
        decode) COMPREPLY+=($(compgen -f -- "$cur")) ;;
        baud) _velno_words "$(_velno_rates "$program")" "$cur" ;;
    esac
}

_velno_rom() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local program=${COMP_WORDS[0]}
    COMPREPLY=()
    _velno_option_value "$program" "$prev" "$cur" && return
    local command
    command=$(_velno_subcommand)
    if [[ -z $command && $cur != -* ]]; then
        _velno_words "$(_velno_help "$program" | sed -n 's/^  velno-rom \([a-z][a-z-]*\).*/\1/p')" \
            "$cur"
        return
    fi
    if [[ $cur == -* ]]; then
        _velno_words "$(_velno_options_of "$program" $command)" "$cur"
        return
    fi
    case $command in
        build) COMPREPLY+=($(compgen -d -- "$cur")) ;;
        list | extract) _velno_files "$cur" Rom ;;
        export-c) _velno_files "$cur" Rom ;;
        convert) _velno_files "$cur" png jpg jpeg gif bmp svg ;;
    esac
}

# velno-sim and velno-panel take options only.
_velno_sim() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local program=${COMP_WORDS[0]}
    COMPREPLY=()
    _velno_option_value "$program" "$prev" "$cur" && return
    _velno_words "$(_velno_options_of "$program")" "$cur"
}

complete -o filenames -F _velno velno
complete -o filenames -F _velno_rom velno-rom
complete -o filenames -F _velno_sim velno-sim velno-panel
