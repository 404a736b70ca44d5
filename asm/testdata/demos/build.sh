#!/bin/sh
# Rebuilds the demos with Debian's 64tass (package 64tass, V1.58) in the
# classic Turbo Assembler dialect: load-address files (.prg), BASIC line at
# $0801 first.
set -eu
cd "$(dirname "$0")"
for name in rasterbar sidplayer scroller; do
  64tass -T -C -i -q -o "$name.prg" "$name.s"
done
