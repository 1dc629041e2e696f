#!/bin/sh
# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed program in headless mode on a machine without a display:
# no DISPLAY, no WAYLAND_DISPLAY, no Qt platform chosen.
#   HeadlessCliTest.sh PROGRAM MAKE_TEST_PHOTO
set -eu
program=$1
make_photo=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy of the program, so that no settings file of the build applies.
cp "$program" "$work/skalora-resize"
mkdir "$work/my photos"
"$make_photo" baseline 227x149 "$work/my photos/Beach Day.JPG"
"$make_photo" progressive 227x149 "$work/my photos/progressive.jpg"
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/skalora-resize" "$@"; }

cd "$work/my photos"
run --no-window --size 120 "Beach Day.JPG" progressive.jpg
test -s "# Beach Day.jpg"
test -s "# progressive.jpg"
test ! -e "$work/Skalora.ini"

status=0
run --no-window --quality 101 x.jpg 2>"$work/err" || status=$?
test "$status" -eq 2
grep -q -- "--quality: 101 is out of range" "$work/err"

status=0
run --no-window --size 50 missing.jpg progressive.jpg 2>"$work/err" || status=$?
test "$status" -eq 1
grep -q "^missing.jpg: " "$work/err"
test -s "# progressive.jpg"

# A list on standard input, as find -print0 writes it.
rm "# Beach Day.jpg" "# progressive.jpg"
find . -name '*.JPG' -print0 | run --no-window --size 60 --null --files-from - progressive.jpg
test -s "# Beach Day.jpg"
test -s "# progressive.jpg"

run --no-window --help | grep -q -- "--resize-to"
echo "headless mode ran without a display"

# Without --no-window the window program beside the program takes over.
# Missing, it is named in a clear message.
status=0
run "Beach Day.JPG" 2>"$work/err" || status=$?
test "$status" -eq 1
grep -q "cannot start the window program \"$work/skalora-resize-window\"" "$work/err"
# Present (here a stand-in that records its command line), it gets the
# command line unchanged, and its exit status is the program's.
cat >"$work/skalora-resize-window" <<'STANDIN'
#!/bin/sh
printf '[%s]' "$0" "$@" >"$(dirname "$0")/started"
exit 7
STANDIN
chmod +x "$work/skalora-resize-window"
status=0
run "Beach Day.JPG" "" --size 5 2>"$work/err" || status=$?
test "$status" -eq 7
test "$(cat "$work/started")" = "[$work/skalora-resize-window][Beach Day.JPG][][--size][5]"
rm "$work/started"
status=0
run || status=$?
test "$status" -eq 7
test "$(cat "$work/started")" = "[$work/skalora-resize-window]"
echo "the window program was started with the command line unchanged"
