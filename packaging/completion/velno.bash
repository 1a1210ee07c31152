# bash completion for velno and velno-rom. Everything offered is read from the programs
# themselves (their --help and `velno commands`), so it follows whatever the installed version
# takes.

_velno_words_from_help() {
    # Long options of a help text, read in English (the option names are the same in every
    # language; the headings are not).
    "$@" --language en --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u
}

_velno() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    local program=${COMP_WORDS[0]}

    case $prev in
        --port|--answers)
            COMPREPLY=($(compgen -f -- "${cur:-/dev/tty}"))
            return
            ;;
        --baud)
            COMPREPLY=($(compgen -W "2400 4800 9600 19200 28800 38400 57600 115200 auto" -- "$cur"))
            return
            ;;
        --screenshot|--log)
            COMPREPLY=($(compgen -f -- "$cur"))
            return
            ;;
        --language)
            COMPREPLY=($(compgen -W "en ko" -- "$cur"))
            return
            ;;
        --timeout|--x|--y|--layer|--for)
            return
            ;;
    esac

    # The command: the first word that is not an option or an option's value.
    local i command="" first=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            --port|--baud|--timeout|--x|--y|--layer|--language|--answers|--for|--screenshot|--log) ((i++)) ;;
            -*) ;;
            *) command=${COMP_WORDS[i]}; first=$i; break ;;
        esac
    done

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_velno_words_from_help "$program" $command)" -- "$cur"))
        return
    fi
    if [[ -z $command ]]; then
        local commands
        commands=$("$program" --language en --help 2>/dev/null |
            sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p')
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        return
    fi
    case $command in
        send)
            if ((COMP_CWORD == first + 1)); then
                # Code letters and captions from the listing; a caption with blanks is offered
                # quoted.
                local IFS=$'\n' names
                names=$("$program" --language en commands 2>/dev/null | sed -n '2,/^$/{
                    /^$/d
                    s/^\([A-Z][A-Z]\)  *\(.*[^ ]\)   *[A-Za-z(].*$/\1\n\2/p
                    s/^      \(.*[^ ]\)   *[A-Za-z(].*$/\1/p
                }')
                COMPREPLY=()
                local name
                for name in $names; do
                    if [[ ${name,,} == "${cur,,}"* ]]; then
                        COMPREPLY+=("$(printf '%q' "$name")")
                    fi
                done
            fi
            ;;
        demo)
            COMPREPLY=($(compgen -W "text1 text2 text3 line box circle ellipse" -- "$cur"))
            ;;
        download)
            COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X '!*.[Rr][Oo][Mm]' -- "$cur"))
            ;;
        run|export-c|print-bmp|decode)
            COMPREPLY=($(compgen -f -- "$cur"))
            ;;
        baud)
            COMPREPLY=($(compgen -W "2400 4800 9600 19200 28800 38400 57600 115200" -- "$cur"))
            ;;
    esac
}

_velno_rom() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local program=${COMP_WORDS[0]}
    if ((COMP_CWORD == 1)); then
        local commands
        commands=$("$program" --language en --help 2>/dev/null | sed -n 's/^  velno-rom \([a-z][a-z-]*\).*/\1/p')
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        return
    fi
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_velno_words_from_help "$program" "${COMP_WORDS[1]}")" -- "$cur"))
        return
    fi
    case ${COMP_WORDS[1]} in
        build) COMPREPLY=($(compgen -d -- "$cur")) ;;
        *) COMPREPLY=($(compgen -f -- "$cur")) ;;
    esac
}

complete -o filenames -F _velno velno
complete -o filenames -F _velno_rom velno-rom
