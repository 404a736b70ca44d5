#!/bin/sh
# Rebuilds the test programs from their sources with Debian's 64tass
# (package 64tass, V1.58) in the classic Turbo Assembler dialect that
# redod-asm reads: raw binaries (no load address) assembled for $1000,
# undocumented opcodes allowed. The indirect JMP through a pointer at the end
# of a page in control.s is meant, so that warning is off.
set -eu
cd "$(dirname "$0")"
for name in loadstore arith control undocumented; do
  64tass -T -C -i -q -b -Wno-jmp-bug -o "$name.bin" "$name.s"
done
