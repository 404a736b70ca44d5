#!/bin/sh
# Rebuilds the source-line fixtures: the same small program (a macro, a
# loop, an included file) assembled by ACME, by ca65 and ld65, and by
# redod-asm, each with the listing or report that tells where its bytes
# came from. ca65/plain.s is assembled without -g, so ld65 gives its lines
# no spans. REDOD_ASM names the redod-asm to run (default: the default
# build's).
set -e
cd "$(dirname "$0")"
here=$(pwd)
asm=${REDOD_ASM:-$here/../../../build/default/redod-asm}

(cd acme && acme -f cbm -o prog.prg -r prog.rep prog.a)

(cd ca65 &&
  ca65 -g -l prog.lst -o prog.o prog.s &&
  ca65 -o plain.o plain.s &&
  ld65 -C prog.cfg -o prog.bin --dbgfile prog.dbg prog.o plain.o &&
  ld65 -C prog.cfg -o plain.bin --dbgfile plain.dbg plain.o &&
  rm -f prog.o plain.o plain.bin)

(cd redod && "$asm" -q -o prog.prg -L prog.lst --debug-info prog.dbg prog.s)

# A debug file whose sources lie in another folder, named from its own.
mkdir -p redod/out
(cd redod && "$asm" -q -o out/prog.prg --debug-info out/prog.dbg prog.s)
