#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time on a copy of its
# seed corpus. Usage: fuzz/run.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$(cd "${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for target in "$build"/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  work=$(mktemp -d)
  if [ -d "$here/corpus/$name" ]; then cp -rL "$here/corpus/$name/." "$work/"; fi
  echo "== $name: ${seconds}s"
  if ! (cd "$work" && "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=0 "$work" >"$work.log" 2>&1); then
    echo "FAILED: $name"; tail -n 60 "$work.log"; status=1
  else
    echo "ok: $name $(grep -E '^Done|^#[0-9]+.*DONE' "$work.log" | tail -n 1 || true)"
  fi
  rm -rf "$work" "$work.log"
done
exit $status
