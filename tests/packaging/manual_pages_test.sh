#!/bin/bash
# The manual pages as man shows them: no warning from groff or man, and every section a manual
# of its kind has.
# Usage: manual_pages_test.sh MAN_PAGE_DIR
set -u
dir=$1
failed=0
fail() { echo "FAILED: $*"; failed=1; }

for page in velno.1 velno-rom.1 velno-sim.1 velno-panel.1 velno-script.5; do
    file=$dir/$page
    [[ -f $file ]] || { fail "$page was not built"; continue; }
    warnings=$(LC_ALL=C.UTF-8 groff -ww -z -man -Tutf8 "$file" 2>&1)
    [[ -z $warnings ]] || fail "$page: groff -ww: $warnings"
    if command -v man >/dev/null; then
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
        [[ -z $warnings ]] || fail "$page: man --warnings: $warnings"
    fi
    case $page in
        velno.1 | velno-rom.1) wanted=(NAME SYNOPSIS DESCRIPTION COMMANDS OPTIONS "EXIT STATUS" FILES EXAMPLES "SEE ALSO") ;;
        *.1) wanted=(NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES "SEE ALSO") ;;
        *.5) wanted=(NAME SYNOPSIS DESCRIPTION STEPS EXAMPLES "SEE ALSO") ;;
    esac
    for section in "${wanted[@]}"; do
        grep -qx "\.SH $section" "$file" || fail "$page has no $section section"
    done
    # Nothing of the template left unfilled.
    ! grep -n '@[A-Z_]*[:@]' "$file" || fail "$page: a mark of the template is left"
    [[ $failed == 0 ]] && echo "ok: $page"
done
exit $failed
