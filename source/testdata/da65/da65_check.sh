#!/usr/bin/env bash
# Checks the disassembler's listing of all 256 opcodes (opcodes.expected, which
# a unit test compares with the disassembler byte for byte) against da65 of
# Debian's cc65 package, one opcode at a time: each opcode with the operand
# bytes $34 $12 behind it at $1000, disassembled by `da65 --cpu 6502x`. da65's
# mnemonic goes through names.txt; its instruction bytes give the length, the
# decoration of its operand the mode, and the operand (da65's generated labels
# resolved) the value. From these the script writes the line the listing
# should hold and compares it with opcodes.expected.
#
# The report (one line per disagreement, then a summary) must equal
# da65_check.expected; `da65_check.sh --write` rewrites that file.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

command -v da65 >/dev/null || { echo "da65 not found (REDOD_TOOLCHAIN_DEPS=1 tools/install-deps.sh)" >&2; exit 2; }

for op in $(seq 0 255); do
  printf "$(printf '\\%03o\\064\\022' "$op")" >"$work/op.bin"
  printf '%02X ' "$op"
  da65 --cpu 6502x --start-addr 0x1000 --comments 4 "$work/op.bin" |
    awk -v names="$here/names.txt" -v op="$(printf '%02X' "$op")" '
      BEGIN {
        h2 = "\\$[0-9A-Fa-f][0-9A-Fa-f]"
        h4 = "\\$[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]"
        while ((getline row < names) > 0) {
          if (row ~ /^#/ || row ~ /^[ \t]*$/) continue
          split(row, f, /[ \t]+/)
          map[f[1] " " f[2]] = f[3]
        }
      }
      /^[A-Za-z_][A-Za-z0-9_]* *:= *\$/ { split($0, d, / *:= */); label[d[1]] = d[2]; next }
      /^        [a-z]/ && !done {
        done = 1
        line = $0
        split(line, c, ";")
        code = c[1]; comment = c[2]
        sub(/^ +/, "", code); sub(/ +$/, "", code)
        mnemonic = code; sub(/ .*/, "", mnemonic)
        operand = code; sub(/^[a-z]+ */, "", operand)
        for (name in label) {
          if (index(operand, name) > 0) sub(name, label[name], operand)
        }
        # "; 1000 A9 34      .4": the address, the bytes, then (after a
        # wider gap) the bytes as text.
        sub(/^ +/, "", comment); sub(/  .*/, "", comment)
        bytes = comment; sub(/^[0-9A-F]+ /, "", bytes)
        ours = (mnemonic " " op) in map ? map[mnemonic " " op] : ((mnemonic " *") in map ? map[mnemonic " *"] : toupper(mnemonic))
        if (operand == "")                     mode = "implied"
        else if (operand == "a")               mode = "accumulator"
        else if (operand ~ "^#" h2 "$")        mode = "immediate"
        else if (operand ~ "^\\(" h4 "\\)$")   mode = "indirect"
        else if (operand ~ "^\\(" h2 ",x\\)$") mode = "(zp,X)"
        else if (operand ~ "^\\(" h2 "\\),y$") mode = "(zp),Y"
        else if (operand ~ "^" h4 ",x$")       mode = "abs,X"
        else if (operand ~ "^" h4 ",y$")       mode = "abs,Y"
        else if (operand ~ "^" h2 ",x$")       mode = "zp,X"
        else if (operand ~ "^" h2 ",y$")       mode = "zp,Y"
        else if (mnemonic ~ /^b(pl|mi|vc|vs|cc|cs|ne|eq)$/ && operand ~ "^" h4 "$") mode = "relative"
        else if (operand ~ "^" h4 "$")         mode = "absolute"
        else if (operand ~ "^" h2 "$")         mode = "zero page"
        else                                   mode = "unknown"
        text = sprintf("1000  %-8s  %s", bytes, ours)
        if (operand != "") text = text " " toupper(operand)
        printf "%d|%s|%s|%s|%s\n", split(bytes, b, " "), mode, operand, text, mnemonic
      }'
done >"$work/da65.txt"

report="$work/report.txt"
awk -F'|' -v expected="$here/opcodes.expected" '
  BEGIN { while ((getline row < expected) > 0) ours[++n] = row }
  {
    i++
    modes[$2]++
    split($1, head, " ")
    op = head[1]
    if ($4 == ours[i]) { agree++; next }
    printf "%s: da65 %s %s, %s bytes, %s; expected \"%s\", listing \"%s\"\n", op, $5, $3, \
      substr(head[2], 1), $2, $4, ours[i]
  }
  END {
    printf "%d opcodes, %d agree with da65, %d differ\n", i, agree, i - agree
    count = split("implied|accumulator|immediate|indirect|(zp,X)|(zp),Y|abs,X|abs,Y|zp,X|zp,Y|absolute|relative|zero page|unknown", m, "|")
    for (k = 1; k <= count; k++) if (modes[m[k]] > 0) printf "da65 mode %s: %d opcodes\n", m[k], modes[m[k]]
  }
' "$work/da65.txt" >"$report"

if [ "${1:-}" = "--write" ]; then
  cp "$report" "$here/da65_check.expected"
fi
cat "$report"
diff -u "$here/da65_check.expected" "$report"
