#!/usr/bin/env bash
# Whole-process timing of redod-mon: start-up, a label file of 40,000 labels
# and `dis` of all 64 KiB of random bytes, output to /dev/null.
#   bench/monitor_dis.sh [BUILD_DIR]   (default build/default)
set -euo pipefail
build=${1:-build/default}
mon=$(cd "$build" && pwd)/redod-mon
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
head -c 65536 /dev/urandom >random.bin
awk 'BEGIN { srand(64); for (i = 0; i < 40000; i++) printf "al C:%04X .label_%05d\n", int(rand() * 65536), i }' >labels.lbl
run() { "$mon" --no-config -q "$@" >/dev/null; }
time run -c 'bload random.bin 0' -c 'mem 0 0'
time run -l labels.lbl -c 'bload random.bin 0' -c 'mem 0 0'
time run -l labels.lbl -c 'bload random.bin 0' -c 'dis 0 FFFF'
"$mon" --no-config -q -l labels.lbl -c 'bload random.bin 0' -c 'dis 0 FFFF' | wc -l
