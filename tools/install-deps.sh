#!/usr/bin/env bash
# Installs what building and testing redod needs beyond a Debian machine's
# defaults, and nothing that is already there. Needs root (apt-get) only when
# something is missing.
set -euo pipefail

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v make >/dev/null || need+=(make)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
if [ "${REDOD_FUZZ_DEPS:-0}" = 1 ]; then
  command -v clang++ >/dev/null || need+=(clang)
  ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
    need+=(libclang-rt-dev)
fi
# The peer tools the whole-process benchmarks compare against
# (bench/whole_process.sh).
if [ "${REDOD_BENCH_DEPS:-0}" = 1 ]; then
  command -v 64tass >/dev/null || need+=(64tass)
  command -v hyperfine >/dev/null || need+=(hyperfine)
  command -v jq >/dev/null || need+=(jq)
fi

if [ ${#need[@]} -eq 0 ]; then
  exit 0
fi
echo "installing: ${need[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${need[@]}"
