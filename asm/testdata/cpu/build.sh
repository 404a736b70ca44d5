#!/bin/sh
# The processor's test programs of cpu/testdata in the classic Turbo
# Assembler dialect: the same code with named labels for the anonymous ones,
# `.` for OR and constants for complemented values. Debian's 64tass (V1.58)
# in that dialect builds exactly the binaries committed there; this checks it.
set -eu
cd "$(dirname "$0")"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for name in loadstore arith control undocumented; do
  64tass -T -C -i -q -b -Wno-jmp-bug -o "$out/$name.bin" "$name.s"
  cmp "$out/$name.bin" "../../../cpu/testdata/$name.bin"
done
