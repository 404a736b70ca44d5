#!/usr/bin/env bash
# Whole-process wall time of redod-run against sim65 on the CPU-heavy C
# program run/testdata/sim65/sieve.prg (cl65 -t sim6502, about 650 million
# cycles), and redod-run's start-up (a c64 program that returns at once)
# against /bin/true. Both sides run in alternating rounds (hyperfine, one
# round a few runs of each command), so a change in the machine's load weighs
# on both alike; the figures are the medians over the rounds.
#
#   bench/run_vs_sim65.sh [REDOD_RUN [ROUNDS]]
#
# REDOD_RUN is the program (default build/default/redod-run, the build users
# run); ROUNDS defaults to 7. Needs sim65 and hyperfine (REDOD_BENCH_DEPS=1
# tools/install-deps.sh) and jq.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
run=$(realpath "${1:-$here/../build/default/redod-run}")
rounds=${2:-7}
[ -x "$run" ] || { echo "no redod-run at $run" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sieve="$here/../run/testdata/sim65/sieve.prg"
printf '\x00\xc0\xa9\x00\x60' >"$work/ret.prg"  # *= $c000: lda #0, rts

ours=$("$run" -c "$sieve" | tail -1)
theirs=$(sim65 -c "$sieve" | tail -1)
echo "sieve.prg: redod-run $ours, sim65 $theirs"

rounds_of() {
  for ((r = 0; r < rounds; ++r)); do
    hyperfine -N --runs "$1" --style none --export-json "$work/times.json" "${@:2}" >/dev/null
    jq -r '[.results[].median] | map(tostring) | join(" ")' "$work/times.json"
  done
}
median() {
  awk "{ print $1 }" "$2" | sort -g | awk '{ v[NR] = $1 }
    END { printf "%.6g", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

rounds_of 3 "$run $sieve" "sim65 $sieve" >"$work/cpu"
echo "cpu: redod-run $(median '$1' "$work/cpu") s, sim65 $(median '$2' "$work/cpu") s," \
  "redod-run / sim65 $(median '$1 / $2' "$work/cpu")"
rounds_of 30 --warmup 10 /bin/true "$run $work/ret.prg" >"$work/start"
echo "start-up: /bin/true $(median '$1 * 1000' "$work/start") ms," \
  "redod-run $(median '$2 * 1000' "$work/start") ms, redod-run / true $(median '$2 / $1' "$work/start")"
