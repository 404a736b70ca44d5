#!/bin/sh
# Builds the c64 programs: with 64tass (Debian package), and hello and echo
# also with redod-asm (REDOD_ASM, default the one on PATH).
set -e
cd "$(dirname "$0")"
asm=${REDOD_ASM:-redod-asm}
for src in hello echo stops chips; do
  64tass -C -q -o "$src.prg" "$src.s"
done
for src in hello echo; do
  "$asm" -o "$src-redod.prg" "$src.s"
done
