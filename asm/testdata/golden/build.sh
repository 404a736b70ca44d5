#!/bin/sh
# Builds the expected bytes of every golden source with the reference
# assembler (Debian package 64tass): raw bytes (.bin) and the load-address
# file (.prg).
set -e
cd "$(dirname "$0")"
for src in raster.s macros.s text.s scopes.s; do
  64tass -T -C -i -q -b -o "${src%.s}.bin" "$src"
  64tass -T -C -i -q -o "${src%.s}.prg" "$src"
done
