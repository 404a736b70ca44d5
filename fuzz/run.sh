#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build for a bounded time each, on a copy of
# their seed corpora, and prints for each target its executions and its last
# coverage line. Any sanitizer finding, crash, timeout or leak fails the run;
# the input that caused it is kept in BUILD_DIR/fuzz/artifacts/.
#
# Usage: fuzz/run.sh [-j JOBS] BUILD_DIR [SECONDS] [TARGET...]
#   -j JOBS   targets run at once (default $REDOD_FUZZ_JOBS, else 1)
#   SECONDS   time per target (default 60)
#   TARGET    names of targets to run (default: every *_fuzz of the build)
set -euo pipefail
usage="usage: fuzz/run.sh [-j JOBS] BUILD_DIR [SECONDS] [TARGET...]"
jobs=${REDOD_FUZZ_JOBS:-1}
while getopts "j:h" option; do
  case $option in
    j) jobs=$OPTARG ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=$(cd "${1:?$usage}" && pwd)
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
here=$(cd "$(dirname "$0")" && pwd)
case $jobs in ''|*[!0-9]*|0) echo "$usage" >&2; exit 2 ;; esac

targets=()
if [ $# -gt 0 ]; then
  for name in "$@"; do targets+=("$build/fuzz/$name"); done
else
  for target in "$build"/fuzz/*_fuzz; do targets+=("$target"); done
fi

artifacts="$build/fuzz/artifacts"
mkdir -p "$artifacts"
# The targets write their inputs to files for every run: a file system in
# memory, where there is one, doubles their speed.
scratch_base=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch_base=/dev/shm; fi
scratch=$(mktemp -d -p "$scratch_base" redod-fuzz.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

# A finding must stop the target and be reported as one: every sanitizer
# halts at its first report, and undefined behaviour is fatal as well (the
# build also compiles it so).
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

# Runs one target in a directory of its own, which is also its TMPDIR, so
# that whatever the target leaves behind (even when it crashes) goes with it.
# Readers whose cost grows with the input's size take inputs of up to 1 MiB,
# so that faults that depend on size are in reach; the rest keep libFuzzer's
# default but the assembler, whose nesting bounds need inputs of 64 KiB.
max_len_of() {
  case $1 in
    ini_read_fuzz | symbol_ini_fuzz | plain_list_fuzz | linker_map_fuzz) echo 1048576 ;;
    asm_fuzz) echo 65536 ;;
    *) echo 0 ;;
  esac
}

run_one() {
  local target=$1 name work
  name=$(basename "$target")
  work="$scratch/$name"
  mkdir -p "$work/corpus" "$work/tmp"
  if [ -d "$here/corpus/$name" ]; then cp -rL "$here/corpus/$name/." "$work/corpus/"; fi
  if [ ! -x "$target" ]; then
    echo "no such target" >"$work/log"
    echo 1 >"$work/status"
    return
  fi
  local status=0
  # A target's dictionary (fuzz/NAME.dict: the words of its language) steers
  # the mutations towards inputs the target reads past its first word.
  local dict=()
  if [ -f "$here/$name.dict" ]; then dict=(-dict="$here/$name.dict"); fi
  (cd "$work" && TMPDIR="$work/tmp" "$target" -max_total_time="$seconds" -timeout=10 \
    -max_len="$(max_len_of "$name")" -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/$name-" \
    "${dict[@]}" corpus >log 2>&1) || status=$?
  echo "$status" >"$work/status"
}

# Executions, speed and the last coverage line of a finished target.
summary() {
  local log=$1 runs speed cov
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  cov=$(grep -E '^#[0-9]+.* cov: ' "$log" | tail -n 1 |
    sed -E 's/^#[0-9]+[[:space:]]+[A-Z]+[[:space:]]+//; s/ (L|MS): .*//; s/[[:space:]]+/ /g')
  echo "${runs:-?} executions (${speed:-?}/s), ${cov:-no coverage line}"
}

echo "== ${#targets[@]} targets, ${seconds}s each, $jobs at once"
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  work="$scratch/$name"
  if [ "$(cat "$work/status")" = 0 ]; then
    echo "ok: $name: $(summary "$work/log")"
  else
    echo "FAILED: $name: $(summary "$work/log")"
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written|deadly signal' "$work/log" | head -n 20 || true
    tail -n 40 "$work/log"
    failed=1
  fi
done
exit $failed
