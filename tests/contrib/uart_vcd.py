#!/usr/bin/env python3
# Writes traffic as UART frames (8N1, idle high) in a VCD file, as a logic analyzer would
# capture the two lines of a serial link: `rx` the line to the module, `tx` its answers.
#   uart_vcd.py TRAFFIC OUT.vcd [BAUD]
# TRAFFIC has one exchange a line: "rx" or "tx" and the bytes in hex ("rx 1B 43 4C 00");
# blank lines and lines starting with # are skipped.
import sys

TIMESCALE_NS = 100


def frames(byte):
    bits = [0] + [(byte >> i) & 1 for i in range(8)] + [1]
    return bits


def main():
    traffic, out = sys.argv[1], sys.argv[2]
    baud = int(sys.argv[3]) if len(sys.argv) > 3 else 19200
    bit = round(1e9 / baud / TIMESCALE_NS)  # in time units
    changes = []  # (time, channel, level)
    t = 10 * bit
    for line in open(traffic):
        line = line.strip()
        if not line or line.startswith('#'):
            continue
        direction, *digits = line.split()
        channel = {'rx': '!', 'tx': '"'}[direction]
        for byte in bytes.fromhex(''.join(digits)):
            for level in frames(byte):
                changes.append((t, channel, level))
                t += bit
        t += 3 * bit  # a pause between exchanges
    changes.append((t + 10 * bit, '!', 1))
    with open(out, 'w') as f:
        f.write('$timescale %d ns $end\n' % TIMESCALE_NS)
        f.write('$scope module uart $end\n')
        f.write('$var wire 1 ! rx $end\n$var wire 1 " tx $end\n')
        f.write('$upscope $end\n$enddefinitions $end\n')
        f.write('#0\n1!\n1"\n')
        level = {'!': 1, '"': 1}
        last = None
        for time, channel, value in changes:
            if level[channel] == value and time != changes[-1][0]:
                continue
            if time != last:
                f.write('#%d\n' % time)
                last = time
            f.write('%d%s\n' % (value, channel))
            level[channel] = value


main()
