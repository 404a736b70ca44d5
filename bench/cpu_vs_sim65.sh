#!/usr/bin/env bash
# Wall time of the whole process for the mixed loop of bench/cpu_loop.s
# (about 80 million cycles): redod-mon loading the raw code and running it to
# its end trap, against sim65 running the same loop built for it, and the
# ratio of the two.
#
#   bench/cpu_vs_sim65.sh [REDOD_MON [RUNS]]
#
# REDOD_MON is the redod-mon program (default build/bench/redod-mon, the
# optimised build of `cmake --preset bench`),
# RUNS how often each side runs (default 5); the fastest run of each counts.
# Needs cc65's cl65 and sim65: REDOD_BENCH_DEPS=1 tools/install-deps.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mon=$(realpath "${1:-$here/../build/bench/redod-mon}")
runs=${2:-5}
[ -x "$mon" ] || { echo "no redod-mon at $mon" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/cpu_loop.s" "$work/"
cd "$work"

# sim65's start-up calls _main; the raw build is placed at the same address,
# so both run the same bytes at the same addresses.
cl65 -t sim6502 --asm-define SIM65 -Ln loop.lbl -o loop.sim cpu_loop.s
main=$(awk '$3 == "._main" { print substr($2, 3) }' loop.lbl)
cl65 -t none --start-addr "0x$main" -o loop.bin cpu_loop.s

# The fastest of $runs runs of a command, in seconds; its output is kept in
# the file named by $2.
fastest() {
  local best="" start end took
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "${@:3}" >"$2"
    end=$(date +%s%N)
    took=$((end - start))
    if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
  done
  printf -v "$1" '%s' "$best"
}

# No configuration: the run must not depend on a qv.ini beside the program.
fastest mon_ns mon.out "$mon" --no-config -q -c "bload loop.bin $main" -c "go $main"
fastest sim_ns sim.out sim65 -c loop.sim

grep -q "^stopped: trap at" mon.out || { echo "redod-mon did not stop in the trap:" >&2; cat mon.out >&2; exit 1; }
mon_cycles=$(sed -n 's/.*CYC=\([0-9]*\).*/\1/p' mon.out)
sim_cycles=$(awk '/cycles/ { print $1 }' sim.out)

awk -v m="$mon_ns" -v s="$sim_ns" -v mc="$mon_cycles" -v sc="$sim_cycles" 'BEGIN {
  printf "redod-mon  %8.3f s  %d cycles  %6.0f million cycles/s\n", m / 1e9, mc, mc / (m / 1e3)
  printf "sim65      %8.3f s  %d cycles  %6.0f million cycles/s\n", s / 1e9, sc, sc / (s / 1e3)
  printf "redod-mon / sim65 wall time: %.2f\n", m / s
}'
