#!/usr/bin/env bash
# Times the toolkit's hot paths as whole processes, each against its
# reference, and prints every figure and ratio (medians of runs, then the
# median over rounds of those, each round timing all commands of a row):
#   1. the source round trip (bench/source_roundtrip: readAscii of a generated
#      65,534-line 6510 source, parsing every line, then writeAscii) against
#      64tass assembling the same file;
#   2. redod start-up on the shipped qv.ini and `redod-mon --no-config -q -c
#      quit` against /bin/true, and the same with transparent huge pages
#      turned off for all three (bench/without_huge_pages launches each);
#   3. redod start-up with one INI-format symbol file of 40,000 labels, 4,000
#      registers, 2,000 data zones and 1,000 system calls (about 1.9 MB), and
#      with one twice that size, against the start-up without a symbol file;
#      the last figure compares the extra time of the two files;
#   4. redod-asm -b assembling a generated 65,534-line source of the dialect
#      (bench/asm_source_gen) against 64tass -T -C -i -q -b on the same file,
#      and redod-asm on the source's first 32,767 lines, for linearity (the
#      whole file should take at most 2.2 times as long); skipped when the
#      build has no redod-asm;
#   5. redod-asm -q -b on a two-line source against /bin/true, and on a
#      2,335-line source of macros, blocks and four included files against
#      64tass on the same source; both write to /dev/null where redod-asm
#      takes it, else redod-asm writes a fresh file in the scratch folder
#      each run (a file written over would add the system's flush of the
#      old one to the figure).
#
# Usage: bench/whole_process.sh [BUILD_DIR] [RUNS]
# BUILD_DIR is an optimised build with the benchmarks' programs, by default
# build/bench (the "bench" preset, Release). The build users run is the
# default preset's (RelWithDebInfo); the same build with the programs is
#   cmake --preset default -B build/default-bench -DREDOD_BENCH=ON
#   cmake --build build/default-bench -j6
# and bench/whole_process.sh build/default-bench. RUNS (200 by default) are
# spread over REDOD_BENCH_ROUNDS rounds (5 by default);
# REDOD_BENCH_SYMBOL_RUNS, when set, replaces RUNS for the symbol-file row.
# Needs hyperfine, jq and 64tass (REDOD_BENCH_DEPS=1 tools/install-deps.sh
# installs them).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/bench}" && pwd)
runs=${2:-200}
for tool in hyperfine jq 64tass; do
  command -v "$tool" >/dev/null || {
    echo "$tool is missing: run REDOD_BENCH_DEPS=1 tools/install-deps.sh" >&2
    exit 1
  }
done
[ -x "$build/redod" ] && [ -x "$build/redod-mon" ] && [ -x "$build/bench/source_roundtrip" ] &&
  [ -x "$build/bench/without_huge_pages" ] || {
  echo "no optimised build with the benchmarks in $build: cmake --preset bench && cmake --build --preset bench" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A source file both tools read alike: unique labels, documented opcodes of
# most addressing modes, assignments, data, comments and blank lines.
awk 'BEGIN {
  for (i = 0; i < 65534; ++i) {
    k = i % 12; g = int(i / 12)
    if (k == 0) printf "lab%05d lda #$00        ; clear the accumulator\n", g
    else if (k == 1) print "         sta $0400,x"
    else if (k == 2) print "         inx"
    else if (k == 3) printf "         bne lab%05d\n", g
    else if (k == 4) print "; a comment line between the routines"
    else if (k == 5) print ""
    else if (k == 6) printf "cnt%05d = 5\n", g
    else if (k == 7) print "         .byte $01,$02,$03,$04"
    else if (k == 8) print "         jmp ($fffc)"
    else if (k == 9) print "         lda ($fb),y     ; indirect"
    else if (k == 10) print "         lda $d020"
    else print "         asl"
  }
}' >"$work/source.s"

# An INI-format symbol file with SCALE times 40,000 labels, 4,000 registers,
# 2,000 data zones and 1,000 system calls.
symbol_file() {
  awk -v scale="$1" 'BEGIN {
    n = 40000 * scale; print "[labels]"; print "num=" n
    for (i = 0; i < n; ++i)
      printf "n%d=0,0x%04x,label_%05d,label no %d\n", i, i % 65536, i, i
    n = 4000 * scale; print "[registers]"; print "num=" n
    for (i = 0; i < n; ++i) printf "n%d=0,0x%04x,reg_%04d,reg %d\n", i, 53248 + i % 4096, i, i
    n = 2000 * scale; print "[datazones]"; print "num=" n
    for (i = 0; i < n; ++i)
      printf "n%d=0,0x%04x,0x%04x,zone_%04d,zone %d\n", i, i * 32 % 65536, i * 32 % 65536 + 31, i, i
    n = 1000 * scale; print "[syscalls]"; print "num=" n
    for (i = 0; i < n; ++i) printf "n%d=%d,0x%04x,call_%04d,call %d,0\n", i, i, 57344 + i % 8192, i, i
  }'
}

# A program directory: redod with its qv.ini, naming the symbol file given.
program_dir() {
  local dir="$work/$1"
  mkdir -p "$dir"
  cp "$build/redod" "$dir/redod"
  if [ -n "${2:-}" ]; then
    symbol_file "$2" >"$dir/symbols.ini"
    printf '[target]\ncpu=6510\n[symbols]\nnum=1\nn0=symbols.ini\n[roms]\nnum=0\n' >"$dir/qv.ini"
  else
    cp "$here/../frontend/qv.ini" "$dir/qv.ini"
  fi
}
program_dir shipped
program_dir symbols1 1
program_dir symbols2 2
echo "symbol files: $(wc -c <"$work/symbols1/symbols.ini") and $(wc -c <"$work/symbols2/symbols.ini") bytes"

# Times the commands (after hyperfine's own options) in $rounds rounds of
# $runs / $rounds runs each, so that a change in the machine's load during the
# run weighs on every command alike, and prints the median of each round, one
# round a line, the commands' figures in seconds in the order given.
rounds=${REDOD_BENCH_ROUNDS:-5}
per_round=$(( runs / rounds > 3 ? runs / rounds : 3 ))
rounds_of() {
  for ((r = 0; r < rounds; ++r)); do
    hyperfine -N --runs "${round_runs:-$per_round}" --style none --export-json "$work/times.json" \
      "$@" >/dev/null
    jq -r '[.results[].median] | map(tostring) | join(" ")' "$work/times.json"
  done
}

# The median over the rounds of an awk expression of one round's figures
# ($1, $2, ...).
over_rounds() {
  awk "{ print $1 }" "$work/rounds" | sort -g | awk '{ v[NR] = $1 }
    END { printf "%.6g", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v a="$(over_rounds "$1")" 'BEGIN { printf "%.2f", a }'; }
ms() { awk -v a="$1" 'BEGIN { printf "%.2f ms", a * 1000 }'; }

cd "$work"
# The round trip writes a new file each run, as 64tass writes to /dev/null.
rounds_of --warmup 10 --prepare "rm -f $work/out.s" \
  "64tass -X --nostart -q -w -o /dev/null $work/source.s" \
  "$build/bench/source_roundtrip $work/source.s $work/out.s" >"$work/rounds"
echo "round trip: 64tass $(ms "$(over_rounds '$1')"), redod $(ms "$(over_rounds '$2')"):" \
  "$(ratio '$2 / $1')x 64tass"

monitor="$build/redod-mon --no-config -q -c quit"
rounds_of --warmup 10 /bin/true "$work/shipped/redod" "$monitor" >"$work/rounds"
echo "start-up: /bin/true $(ms "$(over_rounds '$1')"), redod $(ms "$(over_rounds '$2')")," \
  "redod-mon $(ms "$(over_rounds '$3')"): redod $(ratio '$2 / $1')x," \
  "redod-mon $(ratio '$3 / $1')x /bin/true"
# The same where the system gives the process no huge pages.
nohuge=$build/bench/without_huge_pages
rounds_of --warmup 10 "$nohuge /bin/true" "$nohuge $work/shipped/redod" "$nohuge $monitor" \
  >"$work/rounds"
echo "start-up without huge pages: /bin/true $(ms "$(over_rounds '$1')")," \
  "redod $(ms "$(over_rounds '$2')"), redod-mon $(ms "$(over_rounds '$3')"):" \
  "redod $(ratio '$2 / $1')x, redod-mon $(ratio '$3 / $1')x /bin/true"

round_runs=${REDOD_BENCH_SYMBOL_RUNS:+$(( REDOD_BENCH_SYMBOL_RUNS / rounds > 3 ? REDOD_BENCH_SYMBOL_RUNS / rounds : 3 ))} \
  rounds_of --warmup 3 "$work/shipped/redod" "$work/symbols1/redod" "$work/symbols2/redod" \
  >"$work/rounds"
echo "symbols: none $(ms "$(over_rounds '$1')"), 1x file $(ms "$(over_rounds '$2')")," \
  "2x file $(ms "$(over_rounds '$3')")"
echo "symbols: 1x file $(ratio '$2 / $1')x no-symbol start-up;" \
  "2x file extra time $(ratio '($3 - $1) / ($2 - $1)')x the 1x file's"
if [ -x "$build/redod-asm" ] && [ -x "$build/bench/asm_source_gen" ]; then
  "$build/bench/asm_source_gen" >"$work/asm.s"
  "$build/bench/asm_source_gen" 32767 >"$work/asm_half.s"
  rounds_of --warmup 10 "64tass -T -C -i -q -b -o $work/asm_ref.bin $work/asm.s" \
    "$build/redod-asm -q -b -o $work/asm.bin $work/asm.s" \
    "$build/redod-asm -q -b -o $work/asm_half.bin $work/asm_half.s" >"$work/rounds"
  cmp -s "$work/asm.bin" "$work/asm_ref.bin" || echo "assembler: the outputs differ" >&2
  echo "assembler: 64tass $(ms "$(over_rounds '$1')"), redod-asm $(ms "$(over_rounds '$2')"):" \
    "$(ratio '$2 / $1')x 64tass; first 32,767 lines $(ms "$(over_rounds '$3')"):" \
    "whole file $(ratio '$2 / $3')x that"
else
  echo "assembler: no redod-asm in $build, row skipped"
fi
if [ -x "$build/redod-asm" ]; then
  printf ' *= $1000\n nop\n' >"$work/two.s"
  # A routine a block, each calling a macro, in four included files.
  awk -v dir="$work" 'BEGIN {
    main = dir "/blocks.s"
    print "        *= $1000" > main
    print "addto   .macro\n        clc\n        lda \\1\n        adc #\\2\n        sta \\1\n        .endm" > main
    for (p = 1; p <= 4; ++p) {
      printf "        .include \"part%d.s\"\n", p > main
      part = dir "/part" p ".s"
      for (b = 0; b < 83; ++b) {
        printf "r%d_%02d   .block\n        ldx #%d\nloop    #addto $fb,%d\n", p, b, b + 1, b > part
        print "        dex\n        bne loop\n        rts\n        .bend" > part
      }
    }
  }'
  out=/dev/null
  prepare=(--prepare true)
  if ! "$build/redod-asm" -q -b -o /dev/null "$work/two.s" 2>/dev/null; then
    out=$work/asm_out.bin
    prepare=(--prepare "rm -f $out")
  fi
  rounds_of --warmup 20 "${prepare[@]}" /bin/true "$build/redod-asm -q -b -o $out $work/two.s" \
    >"$work/rounds"
  echo "assembler start-up (output $out): /bin/true $(ms "$(over_rounds '$1')")," \
    "redod-asm $(ms "$(over_rounds '$2')"): $(ratio '$2 / $1')x /bin/true"
  64tass -T -C -i -q -b -o "$work/blocks_ref.bin" "$work/blocks.s"
  "$build/redod-asm" -q -b -o "$work/blocks.bin" "$work/blocks.s"
  cmp -s "$work/blocks.bin" "$work/blocks_ref.bin" || echo "assembler: the block outputs differ" >&2
  rounds_of --warmup 10 "${prepare[@]}" "64tass -T -C -i -q -b -o /dev/null $work/blocks.s" \
    "$build/redod-asm -q -b -o $out $work/blocks.s" >"$work/rounds"
  echo "assembler, $(cat "$work"/blocks.s "$work"/part?.s | wc -l) lines of macros, blocks and" \
    "includes: 64tass $(ms "$(over_rounds '$1')"), redod-asm $(ms "$(over_rounds '$2')"):" \
    "$(ratio '$2 / $1')x 64tass"
fi
echo "build: $(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || echo unknown)"
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown);" \
  "transparent huge pages: $(cat /sys/kernel/mm/transparent_hugepage/enabled 2>/dev/null || echo unknown)"
