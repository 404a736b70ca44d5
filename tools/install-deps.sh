#!/usr/bin/env bash
# Installs what building and testing redod needs beyond a Debian machine's
# defaults, and nothing that is already there. apt-get needs root (or sudo)
# only when something is missing.
#   REDOD_FUZZ_DEPS=1   also clang and libFuzzer, for the fuzz preset
#   REDOD_TOOLCHAIN_DEPS=1  also cc65, 64tass and ACME, which rebuild the
#                       fixtures of real toolchains
#   REDOD_BENCH_DEPS=1  also the peer tools the whole-process benchmarks
#                       compare with (64tass, cc65's sim65, hyperfine)
set -euo pipefail

cmake_min=3.25  # as CMakePresets.json and CMakeLists.txt declare

version_at_least() {  # version_at_least HAVE WANT
  [ "$(printf '%s\n%s\n' "$2" "$1" | sort -V | head -n 1)" = "$2" ]
}

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v g++ >/dev/null || need+=(g++)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
# Line editing at redod-mon's prompt: the headers at build time, libedit.so.2
# (loaded with dlopen at a terminal) at run time.
[ -f /usr/include/editline/readline.h ] || need+=(libedit-dev)
# The peer 6510 toolchains: cc65 (cl65, sim65) for bench/cpu_vs_sim65.sh,
# 64tass for rebuilding the test programs (cpu/testdata/build.sh). The tests
# themselves need neither; the built programs are committed.
if [ "${REDOD_BENCH_DEPS:-0}" = 1 ]; then
  command -v sim65 >/dev/null || need+=(cc65)
  command -v 64tass >/dev/null || need+=(64tass)
fi
if [ "${REDOD_FUZZ_DEPS:-0}" = 1 ]; then
  command -v clang++ >/dev/null || need+=(clang)
  ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
    need+=(libclang-rt-dev)
fi
if [ "${REDOD_BENCH_DEPS:-0}" = 1 ]; then
  command -v 64tass >/dev/null || need+=(64tass)
  command -v sim65 >/dev/null || need+=(cc65)
  command -v hyperfine >/dev/null || need+=(hyperfine)
  command -v jq >/dev/null || need+=(jq)
fi
# The peer toolchains that rebuild the test fixtures and run the checks
# beside them (symbols/testdata, source/testdata); 64tass is also the
# reference the assembler's comparison tests run (they are skipped without
# it); every other test uses the committed files. libsidplayfp is the
# player engine the SID tunes are checked against (tests/sid_reference,
# built only where its headers are).
if [ "${REDOD_TOOLCHAIN_DEPS:-0}" = 1 ]; then
  command -v cl65 >/dev/null || need+=(cc65)
  command -v 64tass >/dev/null || need+=(64tass)
  command -v acme >/dev/null || need+=(acme)
  [ -f /usr/include/sidplayfp/sidplayfp.h ] || need+=(libsidplayfp-dev)
fi

if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    sudo=()
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo=(sudo)
  else
    echo "install-deps: missing ${need[*]}; installing needs root: run this script as root or with sudo" >&2
    exit 1
  fi
  echo "installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

have=$(cmake --version | sed -n '1s/[^0-9]*\([0-9][0-9.]*\).*/\1/p')
if ! version_at_least "$have" "$cmake_min"; then
  echo "install-deps: cmake $have is older than $cmake_min, which redod needs; install a newer cmake (Debian 12's package is 3.25)" >&2
  exit 1
fi
