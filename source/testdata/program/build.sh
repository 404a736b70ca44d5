#!/bin/sh
# Builds demo.prg, a c64 load-address program (load address $0801), and its
# label file demo.lbl with Debian's cc65 package (cl65 V2.18, Debian 2.19-1).
# The tests use the committed files and need no toolchain.
set -eu
cd "$(dirname "$0")"
cl65 -t c64 -g -C c64-asm.cfg -u __EXEHDR__ -Ln demo.lbl -o demo.prg demo.s
rm -f demo.o
