#!/bin/sh
# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# Both programs on a machine without a display (no DISPLAY, no
# WAYLAND_DISPLAY, no Qt platform chosen): --help and --version answer with
# or without --no-window, and the window says in one line what to do.
#   NoDisplayTest.sh PROGRAM WINDOW_PROGRAM VERSION
set -eu
program=$1
window=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bare() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
# Fails, showing both, when the text differs from what is expected.
same() {
  [ "$1" = "$2" ] || { printf '%s\nexpected: %s\nactual:   %s\n' "$3" "$2" "$1" >&2; exit 1; }
}

for p in "$program" "$window"; do
  for first in "" --no-window; do
    bare "$p" $first --version >"$work/out" 2>"$work/err"
    same "$(cat "$work/out")" "skalora-resize $version" "$p $first --version"
    same "$(cat "$work/err")" "" "$p $first --version: stderr"
    bare "$p" $first --help >"$work/out" 2>"$work/err"
    same "$(head -n 1 "$work/out")" "Usage: skalora-resize --no-window [options] FILE..." "$p $first --help"
    same "$(cat "$work/err")" "" "$p $first --help: stderr"
  done
  bare "$p" -h | grep -q -- "--version"
done
echo "--help and --version answered without a display"

# The window cannot open: one line on stderr, nothing on stdout, exit 2,
# whether started through the program or directly, with photos or none, or
# with Qt told to use an X server that is not there.
line="skalora-resize: no display: use --no-window to resize without a window (see --help)"
expect_no_display() {
  status=0
  "$@" >"$work/out" 2>"$work/err" || status=$?
  same "$status" 2 "$*: exit status"
  same "$(cat "$work/err")" "$line" "$*: stderr"
  same "$(cat "$work/out")" "" "$*: stdout"
}
expect_no_display bare "$program"
expect_no_display bare "$program" photo.jpg --size 50
expect_no_display bare "$window"
expect_no_display bare "$window" photo.jpg
expect_no_display env -u DISPLAY QT_QPA_PLATFORM=xcb "$window"
# DISPLAY names an X server that is not there: Qt finds out only as it
# starts, and would abort.
expect_no_display env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:7391 "$program" photo.jpg
expect_no_display env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:7391 "$window"
echo "the window says it has no display"
