#!/bin/sh
# Runs a program on the current display with a window manager (the one given first) managing its
# windows, so that their frames take room as on a desktop; ends the manager with the program.
manager="$1"
shift
"$manager" >/dev/null 2>&1 &
managerPid=$!
"$@"
result=$?
kill "$managerPid" 2>/dev/null
exit "$result"
