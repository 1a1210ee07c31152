#!/bin/bash
# A script of 16 MiB of "CL 0" lines, the largest velno takes, run against the virtual module and
# exported as C with the program's data (its heap and every private writable mapping) bounded at
# 64 MiB plus twice the script's size: both must succeed, every command must reach the module,
# and the C must be whole.
# Usage: bounded_memory_test.sh VELNO VELNO_SIM
set -u
velno=$1
sim=$2
dir=$(mktemp -d)
sim_pid=
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

lines=3355443 # of five bytes: 16 MiB less one byte
yes 'CL 0' | head -n "$lines" >"$dir/many.velno"
size=$(stat -c %s "$dir/many.velno")
[ "$size" -eq 16777215 ] || fail "the script is $size bytes"
bound=$(((64 << 20) + 2 * size))
echo "bound on data: $bound bytes (64 MiB + 2 x $size)"

# The virtual module on a pseudo-terminal of its own, logging every command it understood.
exec 3< <(exec "$sim" --headless --once --log "$dir/sim.log" 2>&1)
sim_pid=$!
# Its first line is the path of its port; the read waits for it.
read -r -t 60 port <&3 || fail "velno-sim gave no port"
[ -e "$port" ] || fail "velno-sim gave no port: $port"

prlimit --data="$bound" "$velno" --port "$port" --timeout 60000 run "$dir/many.velno" \
    >"$dir/run.out" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "velno run exited $status: $(tail -n 5 "$dir/run.out")"
# --once: the module ends when velno has closed the line, its log complete.
wait "$sim_pid"
sim_pid=
logged=$(grep -c . "$dir/sim.log")
[ "$logged" -eq "$lines" ] || fail "the module understood $logged of $lines commands"

prlimit --data="$bound" "$velno" export-c "$dir/many.velno" -o "$dir/many.c" >"$dir/c.out" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "velno export-c exited $status: $(tail -n 5 "$dir/c.out")"
grep -q "many(), $lines step(s)" "$dir/c.out" || fail "export-c said: $(cat "$dir/c.out")"
calls=$(grep -c '^    s = velno_clear_screen(dev, 0);$' "$dir/many.c")
[ "$calls" -eq "$lines" ] || fail "the C has $calls of $lines calls"
tail -n 1 "$dir/many.c" | grep -qx '}' || fail "the C file is not whole"
echo "velno run and export-c of $size bytes within $bound bytes of data"
