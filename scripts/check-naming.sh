#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# Keeps the naming rule of docs/conventions.md and sorted includes, on the
# C++ files this branch changes against main (committed or not), or on the
# whole tree when it changes none or with --all.
#
#   scripts/check-naming.sh [--all] [BUILD_DIR]   (BUILD_DIR: build)
#
# clang-tidy's readability-identifier-naming (.clang-tidy) checks the names
# of a file's translation unit; this script adds what clang-tidy cannot
# say: exceptions carry E, and the places where a library's own names stand
# keep them (fields of a file's own structs and of tests' case tables,
# Qt Test's slots). Names listed in scripts/naming-outliers.txt are known
# and wait for their renaming; a new one fails.
set -euo pipefail
cd "$(dirname "$0")/.."
all=false
build=build
for argument in "$@"; do
  case $argument in
    --all) all=true ;;
    *) build=$argument ;;
  esac
done
command -v clang-tidy >/dev/null || { echo "check-naming: clang-tidy is missing (scripts/setup.sh installs it)" >&2; exit 1; }
[ -f "$build/compile_commands.json" ] || { echo "check-naming: no $build/compile_commands.json (configure first)" >&2; exit 1; }

# The translation units the build knows, relative to the repository.
root=$(pwd)
units=$(grep -o '"file": *"[^"]*"' "$build/compile_commands.json" | sed 's/"file": *"//; s/"$//' |
  sed "s|^$root/||" | grep -v '^/' | grep -v "^$build/" | LC_ALL=C sort -u)

files=""
if ! $all; then
  base=$(git merge-base HEAD main 2>/dev/null || git merge-base HEAD origin/main 2>/dev/null || true)
  if [ -n "$base" ]; then
    files=$({ git diff --name-only --diff-filter=ACMR "$base" --; git ls-files --others --exclude-standard; } |
      grep -E '\.(cpp|h)$' | LC_ALL=C sort -u || true)
  fi
  [ -n "$files" ] || all=true
fi
$all && files=$(git ls-files '*.cpp' '*.h' | LC_ALL=C sort)

# For each file the unit that shows its names: itself, or for a header a
# unit that includes it.
tidy_units=""
for file in $files; do
  if grep -qxF "$file" <<<"$units"; then
    tidy_units+="$file"$'\n'
  elif [[ $file == *.h ]]; then
    pattern="#include [\"<]($file|$(basename "$file"))[\">]"
    for unit in $units; do
      if grep -qE "$pattern" "$unit"; then tidy_units+="$unit"$'\n'; break; fi
    done
  fi
done
tidy_units=$(LC_ALL=C sort -u <<<"$tidy_units" | grep . || true)

failed=0
report() { echo "$1" >&2; failed=1; }

# clang-tidy's findings in the files checked, "FILE:LINE: KIND 'NAME'".
if [ -n "$tidy_units" ]; then
  raw=$(xargs -P "$(nproc)" -n 4 clang-tidy --quiet -p "$build" --header-filter="^$root/" <<<"$tidy_units" 2>/dev/null ||
    true)
  # A unit that does not compile names nothing: say so.
  while IFS= read -r error; do
    [ -n "$error" ] && report "check-naming: clang-tidy cannot read it: ${error#"$root/"}"
  done < <(grep ': error: ' <<<"$raw" || true)
  findings=$(sed -n "s|^$root/\([^:]*\):\([0-9]*\):[0-9]*: warning: invalid case style for \(.*\) \[readability-identifier-naming\]$|\1:\2: \3|p" <<<"$raw" |
    LC_ALL=C sort -u)
  outliers=$(grep -v '^#' scripts/naming-outliers.txt | grep . || true)
  while IFS= read -r finding; do
    [ -n "$finding" ] || continue
    file=${finding%%:*}
    what=${finding#*: }
    grep -qxF "$file" <<<"$files" || continue
    # A file's own structs and the tests' case tables name their fields
    # as local variables are named.
    if [[ $what == "public member "* ]] && [[ $file == *.cpp || $file == tests/* || $file == bench/* ]]; then continue; fi
    # Qt Test calls its slots by their names (init, cleanup, name_data).
    if [[ $what == "method "* && $file == tests/ui/* ]]; then continue; fi
    grep -qxF "$file: $what" <<<"$outliers" && continue
    report "$finding: not named as docs/conventions.md says"
  done <<<"$findings"
fi

for file in $files; do
  [ -f "$file" ] || continue
  # An exception class carries E, and only an exception does.
  while IFS=' ' read -r name base; do
    [ -n "$name" ] || continue
    exception=false
    [[ $base =~ ^(std::)?(exception|runtime_error|logic_error|invalid_argument|out_of_range|system_error|E[A-Z][A-Za-z0-9]*)$ ]] && exception=true
    if $exception && ! [[ $name =~ ^E[A-Z] ]] && ! grep -qxF "$file: exception '$name'" scripts/naming-outliers.txt; then
      report "$file: exception '$name': an exception's name begins with E"
    elif ! $exception && [[ $name =~ ^E[A-Z] ]]; then
      report "$file: class '$name' is no exception: its name begins with T"
    fi
  done < <(sed -nE 's/^[[:space:]]*class[[:space:]]+([A-Za-z0-9_]+)[[:space:]]*(final[[:space:]]*)?:[[:space:]]*public[[:space:]]+([A-Za-z0-9_:]+).*/\1 \3/p
                     s/^[[:space:]]*class[[:space:]]+(E[A-Z][A-Za-z0-9_]*)[[:space:]]*(final[[:space:]]*)?\{.*/\1 -/p' "$file")

  # Includes sorted within each block, as clang-format sorts them.
  grep -qxF "$file: includes not sorted" scripts/naming-outliers.txt && continue
  LC_ALL=C awk -v file="$file" '
    /^#include / {
      if (previous != "" && $2 < previous) {
        print file ":" FNR ": includes not sorted: " $2 " after " previous; bad = 1
      }
      previous = $2
      next
    }
    { previous = "" }
    END { exit bad }
  ' "$file" >&2 || failed=1
done

# Known names that are gone: a line of scripts/naming-outliers.txt for a
# file that no longer exists, a name no longer in its file, or includes
# sorted by now, is stale and goes.
includes_sorted() { LC_ALL=C awk '/^#include / { if (p != "" && $2 < p) bad = 1; p = $2; next } { p = "" } END { exit bad }' "$1"; }
while IFS= read -r line; do
  [[ -z $line || $line == '#'* ]] && continue
  file=${line%%: *}
  what=${line#*: }
  $all || grep -qxF "$file" <<<"$files" || continue
  if [ ! -f "$file" ]; then
    report "scripts/naming-outliers.txt: $line: stale, $file is gone"
  elif [[ $what == "includes not sorted" ]]; then
    includes_sorted "$file" && report "scripts/naming-outliers.txt: $line: stale, its includes are sorted"
  elif [[ $what =~ \'([A-Za-z0-9_]+)\'$ ]]; then
    grep -qw -- "${BASH_REMATCH[1]}" "$file" || report "scripts/naming-outliers.txt: $line: stale, the name is gone"
  fi
done <scripts/naming-outliers.txt

if [ $failed -eq 0 ]; then
  echo "check-naming: $(wc -w <<<"$files") files checked: no name against docs/conventions.md beyond the known ones, includes sorted"
fi
exit $failed
