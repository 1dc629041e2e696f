#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# The recipes of docs/many-machines.md, run with GNU parallel on this
# machine alone (--sshlogin :): in every recipe each photo is written once,
# and the exit statuses add up (parallel's: the runs that failed, as its
# job log counts them; the runs': 1 only where the broken photo was).
#   ManyMachinesTest.sh PROGRAM MAKE_TEST_PHOTO
# Exits 77 (skipped) without GNU parallel, which scripts/setup.sh installs.
set -euo pipefail
program=$1
make_photo=$2
command -v parallel >/dev/null || { echo "GNU parallel is not installed: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy of the program, so that no settings file of the build applies.
cp "$program" "$work/skalora-resize"
program=$work/skalora-resize

# A library: folders of days, names that repeat from folder to folder, a
# blank and a line break in names, a broken photo and a text.
photos=$work/photos
for day in 2024/day1 2024/day2 2025/day1 "2025/new year"; do
  mkdir -p "$photos/$day"
  for name in IMG_0001.jpg IMG_0002.JPG "a photo.jpeg" $'line\nbreak.jpg'; do
    "$make_photo" baseline 64x48 "$photos/$day/$name"
  done
done
"$make_photo" baseline 64x48 "$photos/top.jpg"
printf 'not a photo' >"$photos/2024/day2/broken.jpg"
printf 'notes' >"$photos/2024/notes.txt"

failed=0
fail() { echo "$*" >&2; failed=1; }
# The photos, relative to the library, NUL-separated.
(cd "$photos" && find . -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) ! -name broken.jpg -print0) >"$work/photos.list"
photo_list() { cat "$work/photos.list"; }
expected=$(photo_list | tr -cd '\0' | wc -c)
# A photo's output name with the addition PREFIX: a .jpg photo's ends in
# ".jpg", a .jpeg photo's as it is spelt; without an addition (in an output
# folder) it is the photo's own.
output_name() {  # PREFIX NAME
  [ -n "$1" ] || { echo "$2"; return; }
  case ${2##*.} in [jJ][pP][gG]) echo "$1${2%.*}.jpg" ;; *) echo "$1$2" ;; esac
}
# The runs of a job log that did not end with 0 (its seventh column).
failed_runs() { awk -F'\t' 'NR > 1 && $7 != 0' "$1" | wc -l; }
# parallel's status is the number of runs that failed, and one failed: the
# run that had the broken photo, whose line names it.
check_statuses() {  # RECIPE STATUS LOG ERRORS
  [ "$2" -eq "$(failed_runs "$3")" ] || fail "$1: parallel ended with $2, its log counts $(failed_runs "$3")"
  [ "$2" -eq 1 ] || fail "$1: $2 runs failed, only the one with broken.jpg should"
  grep -q "broken.jpg: JPEG error" "$4" || fail "$1: no line names the broken photo"
}
# Every photo has its output in TREE (under its own folder there), and
# TREE holds nothing else (but the record of the outputs in each folder).
check_tree() {  # RECIPE TREE PREFIX
  local written
  written=$(find "$2" -type f -name "$3*" ! -name .skalora-outputs -print0 | tr -cd '\0' | wc -c)
  [ "$written" -eq "$expected" ] || fail "$1: $written outputs for $expected photos"
  while IFS= read -r -d '' photo; do
    [ -f "$2/$(dirname "$photo")/$(output_name "$3" "$(basename "$photo")")" ] || fail "$1: no output of $photo"
  done < <(photo_list)
}

# 1. Beside the originals: one NUL-separated list, 4 names a run, 2 runs at
#    a time.
status=0
find "$photos" -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) -print0 |
  parallel --pipe --recend '\0' -N 4 --sshlogin : -j2 --joblog "$work/beside.log" \
    "$program" --no-window --size 20 --prefix web- --null --files-from - 2>"$work/beside.err" || status=$?
runs=$(awk 'NR > 1' "$work/beside.log" | wc -l)
[ "$runs" -ge 4 ] || fail "beside: $runs runs, expected at least 4"
check_statuses beside "$status" "$work/beside.log" "$work/beside.err"
check_tree beside "$photos" web-
find "$photos" -type f -name 'web-*' -delete

# 2. A shared output tree: a NUL-separated list of the top folders, each a
#    run of its own, mirrored under one output folder, and one run more
#    for the photos at the top. 3. Each machine (here: each job slot, {%})
#    writes into its own tree; the trees hold different folders, so
#    together they are the shared one.
for recipe in shared own; do
  if [ $recipe = shared ]; then out=$work/web/{}; else out=$work/own/{%}/{}; fi
  status=0
  (cd "$photos" && find . -mindepth 1 -maxdepth 1 -type d -print0) |
    parallel -0 --sshlogin : -j2 --joblog "$work/$recipe.log" \
      "$program" --no-window --size 20 --prefix "''" --output-dir "$out" "$photos/{}" 2>"$work/$recipe.err" ||
    status=$?
  check_statuses $recipe "$status" "$work/$recipe.log" "$work/$recipe.err"
  tree=$work/web
  if [ $recipe = own ]; then
    tree=$work/own/together
    mkdir "$tree"
    for slot in "$work"/own/[0-9]*; do cp -R "$slot"/. "$tree"/; done
  fi
  "$program" --no-window --size 20 --prefix '' --no-recurse --output-dir "$tree" "$photos" ||
    fail "$recipe: the run for the photos at the top failed"
  check_tree $recipe "$tree" ""
done
exit $failed
