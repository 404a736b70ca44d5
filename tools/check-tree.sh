#!/usr/bin/env bash
# Checks of the checkout itself, needing no build:
#   1. every #include "..." of the tree names a file that exists relative to
#      the including file, so an editor or a code search follows it without
#      the build; <redod/...> is the installed form, for consumers only;
#   2. the module folder target/ stays tracked under a global ignore file
#      that ignores target/ as build output, as common templates do;
#   3. the module list: every folder that a redod_module call of the top
#      CMakeLists.txt builds has a row in the README's Layout, headers in
#      redod.h and docs/library.md, and tests in tests/CMakeLists.txt;
#   4. the installed headers: each is named in redod.h or docs/library.md,
#      none includes a header of cmake/internal-headers.txt (which is not
#      installed), and every header that list names exists.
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
folders=$(sed -n 's/^redod_module([a-z0-9_]* \([a-z0-9_]*\) .*/\1/p' CMakeLists.txt | sort -u)
for folder in $folders; do
  grep -q "^| \`$folder/\`" README.md || { echo "README.md: the Layout has no row for $folder/"; bad=1; }
  grep -q "^#include \"$folder/" redod.h || { echo "redod.h: includes no header of $folder/"; bad=1; }
  grep -q "<redod/$folder/" docs/library.md || { echo "docs/library.md: names no header of $folder/"; bad=1; }
  grep -q "[[:space:]]$folder/[a-z0-9_]*_test\.cc" tests/CMakeLists.txt ||
    { echo "tests/CMakeLists.txt: runs no test of $folder/"; bad=1; }
done

internal=$(grep -v '^#' cmake/internal-headers.txt)
for header in $internal; do
  [ -f "$header" ] || { echo "cmake/internal-headers.txt: $header names no file"; bad=1; }
done
for folder in $folders; do
  for header in "$folder"/*.h; do
    case $header in *_test.h) continue ;; esac
    grep -qx "$header" <<<"$internal" && continue
    if ! grep -q "\"$header\"" redod.h && ! grep -q "<redod/$header>" docs/library.md; then
      echo "$header: installed but named in neither redod.h nor docs/library.md"
      bad=1
    fi
    dir=$(dirname "$header")
    while IFS= read -r included; do
      path=$(realpath -m --relative-to=. "$dir/$included")
      if grep -qx "$path" <<<"$internal"; then
        echo "$header: includes $path, which is not installed"
        bad=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$header")
  done
done
exit $bad
