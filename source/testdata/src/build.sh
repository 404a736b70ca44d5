#!/bin/sh
# Builds allmodes.prg, a load-address program at $1000, and its label file
# allmodes.lbl from allmodes.asm with Debian's 64tass package (64tass 1.58).
# The tests use the committed files and need no toolchain.
set -eu
cd "$(dirname "$0")"
64tass -a -q --vice-labels -l allmodes.lbl -o allmodes.prg allmodes.asm
