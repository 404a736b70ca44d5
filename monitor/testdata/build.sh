#!/bin/sh
# Rebuilds the monitor's fixtures from their sources with Debian's 64tass and
# ACME.
set -e
cd "$(dirname "$0")"
64tass --quiet -b -o tune.sid tune.s
64tass --quiet -b -o kernal.sid kernal.s
acme -f plain -o voices.sid voices.a
64tass --quiet -b -o raster.sid raster.s
64tass --quiet -b -o ea7e.sid ea7e.s
64tass --quiet -b -o basic.sid basic.s
64tass --quiet -b -o twosid.sid twosid.s
acme -f plain -o ciatimer.sid ciatimer.a
# The toolkit's own assembler, built first (cmake --preset default).
${REDOD_ASM:-../../build/default/redod-asm} -q -b -o digi.sid digi.s
