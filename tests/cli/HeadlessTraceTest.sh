#!/bin/sh
# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# The trace: with SKALORA_TRACE=1 each file's decisions come as lines on
# stderr, each naming its file; without it (or with another value) stderr
# stays empty.
#   HeadlessTraceTest.sh PROGRAM MAKE_TEST_PHOTO
set -eu
program=$1
make_photo=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy of the program, so that no settings file of the build applies.
cp "$program" "$work/skalora-resize"
cd "$work"
# Large enough for a second thread; then one of another size.
"$make_photo" baseline 800x600 photo.jpg
"$make_photo" progressive 640x480 small.jpg
cp photo.jpg same-size.jpg

fail() {
  echo "$1" >&2
  echo "--- stderr:" >&2
  cat "$work/err" >&2
  exit 1
}
has() { grep -qx -- "$1" "$work/err" || fail "no line matching: $1"; }
count() { test "$(grep -c -- "$1" "$work/err")" -eq "$2" || fail "not $2 lines matching: $1"; }

# One photo, on its own: a second thread where there are cores for it.
SKALORA_TRACE=1 ./skalora-resize --no-window --size 200 --quality 85 photo.jpg 2>"$work/err"
test -s "# photo.jpg"
t='skalora-resize: trace: photo.jpg'
has "$t: threads: [12] (usable cores [0-9]*, pixels 480000)"
has "$t: lists: 800 to 200 built"
has "$t: lists: 600 to 150 built"
has "$t: passes: \(reference\|AVX2\|AVX-512\|AVX2 horizontal, AVX-512 vertical\)"
has "$t: stripes: \(two at once, met at row [0-9]*\|one, on one thread\)"
has "$t: encoder: quality 85, optimized tables, baseline, colour 4:2:0, coded in 1 stripe"
count "^$t: " 6
count "" 6

# Files one after the other on one worker, each with the encoder's choices
# of its own: the lists of a size met before are reused.
rm "# photo.jpg"
SKALORA_TRACE=1 ./skalora-resize --no-window --jobs 1 --size 200 --quality 40 --no-optimize --subsampling 444 \
  --progressive as-input photo.jpg small.jpg same-size.jpg 2>"$work/err"
has "skalora-resize: trace: photo.jpg: encoder: quality 40, standard tables, baseline, colour 4:4:4, coded by the library"
has "skalora-resize: trace: small.jpg: stripes: one, \(the decoder and the resize on a thread each (pipeline)\|on one thread\)"
has "skalora-resize: trace: small.jpg: encoder: quality 40, standard tables, progressive, colour 4:4:4, coded in 1 stripe"
has "skalora-resize: trace: same-size.jpg: lists: 800 to 200 reused"
has "skalora-resize: trace: same-size.jpg: lists: 600 to 150 reused"
count "^skalora-resize: trace: small.jpg: threads: 2 \|^skalora-resize: trace: small.jpg: threads: 1 " 1

# With a size limit, the quality the search settled on.
rm "# photo.jpg"
SKALORA_TRACE=1 ./skalora-resize --no-window --size 400 --quality 95 --max-file-size 20K photo.jpg 2>"$work/err"
has "$t: size limit: quality [0-9]* fits 20000 bytes ([0-9]* bytes, [0-9]* encodings)"

# Off: not a line.
rm "# photo.jpg" "# small.jpg" "# same-size.jpg"
./skalora-resize --no-window --size 200 photo.jpg small.jpg 2>"$work/err"
test ! -s "$work/err" || fail "stderr without SKALORA_TRACE"
rm "# photo.jpg" "# small.jpg"
SKALORA_TRACE=0 ./skalora-resize --no-window --size 200 photo.jpg 2>"$work/err"
test ! -s "$work/err" || fail "stderr with SKALORA_TRACE=0"
echo "the trace names each file's decisions, and only when asked for"
