#!/usr/bin/env bash
# Checks of the checkout itself, needing no build:
#   1. every #include "..." of the tree names a file that exists relative to
#      the including file, so an editor or a code search follows it without
#      the build; <redod/...> is the installed form, for consumers only;
#   2. the module folder target/ stays tracked under a global ignore file
#      that ignores target/ as build output, as common templates do.
# Prints each problem and exits 1 if there is any.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=0

while IFS= read -r file; do
  dir=$(dirname "$file")
  while IFS= read -r line; do
    num=${line%%:*}
    text=${line#*:}
    if [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      if [ ! -f "$dir/${BASH_REMATCH[1]}" ]; then
        echo "$file:$num: include \"${BASH_REMATCH[1]}\" names no file beside $dir/"
        bad=1
      fi
    elif [[ $text =~ \#[[:space:]]*include[[:space:]]*\<redod/ ]] && [[ $file != tests/consumer/* ]]; then
      echo "$file:$num: <redod/...> is for consumers of the installed package; name the file by its path"
      bad=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(git ls-files '*.cc' '*.h')

if command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  printf 'target/\n' >"$scratch/global-ignore"
  for path in target/target_access.cc target/new_file.cc; do
    if git -c core.excludesFile="$scratch/global-ignore" check-ignore -q --no-index "$path"; then
      echo "$path: ignored by a global ignore file that names target/; .gitignore must keep it"
      bad=1
    fi
  done
fi
exit $bad
