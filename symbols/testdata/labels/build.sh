#!/bin/sh
# Builds the label files of this folder. The first three come from Debian's
# packages (cc65 2.19, 64tass 1.58, acme 0.97); the rest are hand-made files
# that a label file rarely looks like. The tests read the committed files and
# need no toolchain.
set -eu
cd "$(dirname "$0")"

cl65 -t c64 -g -C c64-asm.cfg -u __EXEHDR__ -Ln cc65.lbl -o cc65.prg cc65.s
64tass -a -q --vice-labels -l tass.lbl -o tass.prg tass.asm
acme -f cbm --vicelabels acme.lbl -o acme.prg acme.a
rm -f cc65.o cc65.prg tass.prg acme.prg

# Junk among labels: each "#" line below is one line of the file.
printf '%s\n' \
  'al C:0810 .first' \
  'hello' \
  'al' \
  'al 0810' \
  'al 0810 start' \
  'al 0810 .' \
  'al 123456789 .toolong' \
  'al C:08x0 .badhex' \
  'AL 0810 .upper' \
  'al 0810 .two words' \
  'al0810 .glued' \
  '; a comment' \
  '' \
  '  al   c:ffD2	.chrout  ' \
  '	 ' \
  'al 1 .one' \
  'al DEADBEEF .wide' \
  'al C:0820 .scope:inner' >junk.lbl

# A 10,000-character junk line, then a label whose name is 10,000 characters.
{
  printf 'x%.0s' $(seq 10000); printf '\n'
  printf 'al C:1000 .before\n'
  printf 'al C:1001 .'; printf 'n%.0s' $(seq 10000); printf '\n'
  printf 'al C:1002 .after'
} >long.lbl

# Old Mac line ends (CR alone), and DOS ones (CR LF) with a bare CR inside.
printf 'al C:0801 .one\ral C:0802 .two\r\ral C:0803 .three\r' >cr.lbl
printf 'al C:0801 .one\r\nal C:0802 .two\r\r\nal C:0803 .three\r\n' >crlf.lbl

# Binary bytes: a NUL and 8-bit bytes inside lines, a line of raw bytes.
printf 'al C:0801 .one\nal C:0802 .t\000wo\nal C:0803 .thr\351e\n\001\002\377\376\nal C:0804 .four\n' >binary.lbl
