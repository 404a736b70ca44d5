#!/bin/sh
# Builds the sim65 binaries from their C and assembly sources with Debian's
# cc65 (2.19): each C program at three optimisation levels.
set -e
cd "$(dirname "$0")"
for c in hello files compute status loop sieve; do
  cl65 -t sim6502 -o "$c.prg" "$c.c"
  cl65 -t sim6502 -O -o "$c-O.prg" "$c.c"
  cl65 -t sim6502 -Oirs -o "$c-Oirs.prg" "$c.c"
done
for s in edges; do
  cl65 -t sim6502 -o "$s.prg" "$s.s"
done
# The counter peripheral needs the C stack below it.
cl65 -t sim6502 -C counters.cfg -o counters.prg counters.s
# A 65C02 binary, which redod-run refuses.
cl65 -t sim65c02 -o status-65c02.prg status.c
rm -f ./*.o
