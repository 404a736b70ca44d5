#!/usr/bin/env bash
# Checks that 64tass assembles allmodes.s, the source that the disassembler
# writes for allmodes.prg with its labels (a unit test compares the two byte
# for byte), back to exactly the bytes of allmodes.prg, load address included.
#
# The source defines the labels of allmodes.lbl at the start of an
# instruction by label lines and the others (inside an instruction or in the
# data) by assignment lines in front of the code; any label of the file that
# it does not define is given to 64tass as an assignment in front of it.
#
# The report must equal src_check.expected; `src_check.sh --write` rewrites
# that file. Exit status 1 when it differs or the bytes do.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

command -v 64tass >/dev/null || { echo "64tass not found (REDOD_TOOLCHAIN_DEPS=1 tools/install-deps.sh)" >&2; exit 2; }

grep -oE '^[A-Za-z_][A-Za-z0-9_]*(:| +=)' "$here/allmodes.s" | tr -d ': =' | sort >"$work/defined"
awk '{ sub(/^C:/, "", $2); sub(/^\./, "", $3); print $3, $2 }' "$here/allmodes.lbl" |
  sort | join -v 1 - "$work/defined" |
  awk '{ printf "%-16s = $%s\n", $1, $2 }' >"$work/assignments.s"

report="$work/report.txt"
{
  if 64tass -a -q -o "$work/back.prg" "$work/assignments.s" "$here/allmodes.s" >"$work/log" 2>&1; then
    size=$(($(wc -c <"$work/back.prg") - 2))
    if cmp -s "$work/back.prg" "$here/allmodes.prg"; then
      echo "allmodes.s: 64tass assembles $size bytes, the same as allmodes.prg"
    else
      echo "allmodes.s: 64tass assembles $size bytes, NOT the same as allmodes.prg:"
      cmp -l "$work/back.prg" "$here/allmodes.prg" 2>&1 | head -20 || true
    fi
  else
    echo "allmodes.s: 64tass fails:"
    cat "$work/log"
  fi
  echo "$(wc -l <"$work/defined") labels defined by the source, $(wc -l <"$work/assignments.s") given as assignments:"
  cat "$work/assignments.s"
} >"$report"

if [ "${1:-}" = "--write" ]; then
  cp "$report" "$here/src_check.expected"
fi
cat "$report"
diff -u "$here/src_check.expected" "$report"
