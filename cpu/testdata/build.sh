#!/bin/sh
# Rebuilds the test programs from their sources with Debian's 64tass
# (package 64tass, V1.58): raw binaries (no load address) assembled for $1000,
# undocumented opcodes allowed. The indirect JMP through a pointer at the end
# of a page in control.s is meant, so that warning is off.
set -eu
cd "$(dirname "$0")"
for name in loadstore arith control undocumented; do
  64tass --quiet --m6502 --nostart -Wno-jmp-bug -o "$name.bin" "$name.s"
done
