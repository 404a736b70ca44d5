#!/usr/bin/env bash
# Wall time of the whole process on five shapes of 6510 code (bench/cpu_shapes.s,
# about 80 million cycles each): redod-mon loading the raw code, running it
# to its end trap and saving its result, against sim65 running the same code
# built for it and writing its result to standard output. Each result is
# checked (both must be the same bytes, and those the expected ones) before
# the timing; then each workload is timed in RUNS rounds that run redod-mon
# and sim65 once each, one after the other, and the ratio of the medians is
# printed.
#
#   bench/cpu_shapes.sh [REDOD_MON [RUNS]]
#
# REDOD_MON is the redod-mon program (default build/default/redod-mon, the
# build of the default preset that the README describes), RUNS the rounds
# per workload (default 11). Needs cc65's cl65 and sim65, hyperfine and jq:
# REDOD_BENCH_DEPS=1 tools/install-deps.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mon=$(realpath "${1:-$here/../build/default/redod-mon}")
runs=${2:-11}
[ -x "$mon" ] || { echo "no redod-mon at $mon" >&2; exit 1; }
for tool in cl65 sim65 hyperfine jq; do
  command -v "$tool" >/dev/null || {
    echo "$tool is missing: run REDOD_BENCH_DEPS=1 tools/install-deps.sh" >&2
    exit 1
  }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/cpu_shapes.s" "$here/cpu_loop.s" "$work/"
cd "$work"

# workload, name, the result's first and last address, the MD5 of its bytes.
shapes=(
  "1 register-loop 3000 3003 164491ff691fc809705ad5713fa482f8"
  "2 mixed-loop    3000 31FF d006c74bfaacf7fec9ac5112cbcd31f9"
  "3 copy-(zp),y   4000 5FFF c036a7b01ccddc5a3ecf6aa917307c57"
  "4 arithmetic    3000 300B b3760b2cf8440516ba79b8b15444d6c6"
  "5 xorshift      4000 5001 f256d7845faa76b6afa496daf01c45d6"
)

median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-14s %12s %12s %10s %10s %7s\n' workload mon-cycles sim65-cycles mon-ms sim65-ms ratio
for row in "${shapes[@]}"; do
  read -r n name first last digest <<<"$row"
  # sim65's start-up calls _main; the raw build is placed at the same
  # address, so both run the same bytes at the same addresses.
  cl65 -t sim6502 --asm-define SIM65 --asm-define "WORKLOAD=$n" -Ln "w$n.lbl" -o "w$n.sim" cpu_shapes.s
  main=$(awk '$3 == "._main" { print substr($2, 3) }' "w$n.lbl")
  cl65 -t none --asm-define "WORKLOAD=$n" --start-addr "0x$main" -o "w$n.bin" cpu_shapes.s

  # No configuration: the run must not depend on a qv.ini beside the program.
  mon_cmd="$mon --no-config -q -c 'bload w$n.bin $main' -c 'go $main' -c 'bsave w$n.mon $first $last'"
  sim_cmd="sim65 w$n.sim"
  eval "$mon_cmd" >"w$n.out"
  grep -q "^stopped: trap at" "w$n.out" || { echo "$name: redod-mon did not stop in the trap:" >&2; cat "w$n.out" >&2; exit 1; }
  sim65 "w$n.sim" >"w$n.simout"
  cmp -s "w$n.mon" "w$n.simout" || { echo "$name: redod-mon and sim65 leave different results" >&2; exit 1; }
  got=$(md5sum <"w$n.mon" | cut -d' ' -f1)
  [ "$got" = "$digest" ] || { echo "$name: result $got, expected $digest" >&2; exit 1; }
  mon_cycles=$(sed -n 's/.*CYC=\([0-9]*\).*/\1/p' "w$n.out")
  # sim65 -c tells the cycles after the program's own output, the result.
  length=$((0x$last - 0x$first + 1))
  sim_cycles=$(sim65 -c "w$n.sim" | tail -c +$((length + 1)) | awk '/cycles/ { print $1 }')

  : >"w$n.times"
  for ((r = 0; r < runs; ++r)); do
    hyperfine -N --runs 1 --style none --export-json "w$n.json" "$mon_cmd" "$sim_cmd" >/dev/null
    jq -r '[.results[].mean] | map(tostring) | join(" ")' "w$n.json" >>"w$n.times"
  done
  mon_s=$(awk '{ print $1 }' "w$n.times" | median)
  sim_s=$(awk '{ print $2 }' "w$n.times" | median)
  awk -v name="$name" -v mc="$mon_cycles" -v sc="$sim_cycles" -v m="$mon_s" -v s="$sim_s" 'BEGIN {
    printf "%-14s %12d %12d %10.1f %10.1f %7.3f\n", name, mc, sc, m * 1e3, s * 1e3, m / s
  }'
done
echo "medians of $runs alternating runs each; machine: $(nproc) cores"
