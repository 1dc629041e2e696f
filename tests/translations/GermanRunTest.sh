#!/bin/sh
# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# skalora-resize in the language its environment asks for: German where
# LANGUAGE, LC_ALL, LC_MESSAGES or LANG ask for it and the locale is there,
# English everywhere else, the same output bytes either way; then the window
# in German (window_german_tests) and the core's messages in German in a
# process of their own (messages_tests' GermanMessagesTest).
#   GermanRunTest.sh PROGRAM LOCALE_DIR MAKE_TEST_PHOTO MESSAGES_TESTS WINDOW_GERMAN_TESTS
set -eu
program=$1
locales=$2
make_photo=$3
messages_tests=$4
window_tests=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { printf '%s\n' "$*" >&2; exit 1; }

# The German locale for this test alone; the machine's locales stay as they are.
mkdir -p "$work/locales"
localedef -i de_DE -f UTF-8 "$work/locales/de_DE.UTF-8" 2>"$work/localedef" ||
  fail "cannot make the de_DE.UTF-8 locale: $(cat "$work/localedef")"
# The program laid out as installed, its catalogue in ../share/locale, and
# no settings file of the build beside it.
mkdir -p "$work/bin" "$work/share/locale/de/LC_MESSAGES" "$work/photos"
cp "$program" "$work/bin/skalora-resize"
cp "$locales/de/LC_MESSAGES/skalora-resize.mo" "$work/share/locale/de/LC_MESSAGES/"

# Runs the program in photos/ with only the given locale variables set;
# stderr into $work/err, the exit status into $status.
run() {
  status=0
  (cd "$work/photos" && env -u LC_ALL -u LC_MESSAGES -u LANG -u LANGUAGE LOCPATH="$work/locales" "$@" \
    "$work/bin/skalora-resize" --no-window --size 100 x.txt.jpg missing.jpg) 2>"$work/err" || status=$?
}
printf 'not a picture\n' >"$work/photos/x.txt.jpg"

run LANG=de_DE.UTF-8
[ "$status" -eq 1 ] || fail "German run: exit status $status"
grep -q '^x\.txt\.jpg: JPEG-Fehler #[0-9]*: Not a JPEG file: starts with 0x6e 0x6f$' "$work/err" ||
  fail "German run, not a JPEG file: $(cat "$work/err")"
grep -qx 'missing\.jpg: Datei missing\.jpg kann nicht geöffnet werden: Datei oder Verzeichnis nicht gefunden' \
  "$work/err" || fail "German run, a missing file: $(cat "$work/err")"

# Each environment that asks for German gets it, every other one English.
for variables in "LANG=de_DE.UTF-8" "LC_ALL=de_DE.UTF-8 LANG=C" "LC_MESSAGES=de_DE.UTF-8" \
                 "LANG=de_DE.UTF-8 LANGUAGE=fr:de"; do
  # shellcheck disable=SC2086
  run $variables
  grep -q '^x\.txt\.jpg: JPEG-Fehler #' "$work/err" || fail "$variables: not German: $(cat "$work/err")"
done
for variables in "LANG=C" "LANG=C LANGUAGE=de" "LC_ALL=C LANG=de_DE.UTF-8" "LANG=de_DE.UTF-8 LC_MESSAGES=C" \
                 "LANG=fr_FR.UTF-8" "LANG=de_AT.UTF-8"; do
  # shellcheck disable=SC2086
  run $variables
  grep -q '^x\.txt\.jpg: JPEG error #[0-9]*: Not a JPEG file' "$work/err" ||
    fail "$variables: not English: $(cat "$work/err")"
  grep -qx 'missing\.jpg: File missing\.jpg cannot be opened: No such file or directory' "$work/err" ||
    fail "$variables: not English: $(cat "$work/err")"
done

german() { env -u LC_ALL -u LANGUAGE LOCPATH="$work/locales" LANG=de_DE.UTF-8 "$work/bin/skalora-resize" "$@"; }
# A usage error and --help.
status=0
german --no-window --quality 200 x.jpg 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "usage error: exit status $status"
[ "$(cat "$work/err")" = "skalora-resize: --quality: 200 liegt außerhalb des Bereichs (0 bis 100)
„skalora-resize --no-window --help“ gibt weitere Informationen." ] || fail "usage error: $(cat "$work/err")"
[ "$(german --help | head -n 1)" = "Aufruf: skalora-resize --no-window [Optionen] FILE..." ] ||
  fail "German --help: $(german --help | head -n 1)"
# An output that cannot be made: its name is one byte too long.
long=$(printf '%0250d' 0 | tr 0 n)
"$make_photo" baseline 64x48 "$work/photos/$long.jpg"
# It fails; what it says is what counts here.
(cd "$work/photos" && german --no-window "$long.jpg") 2>"$work/err" || true
grep -q "kann nicht erstellt werden: Der Dateiname ist zu lang$" "$work/err" || fail "long name: $(cat "$work/err")"

# The same bytes in either language.
"$make_photo" baseline 227x149 "$work/photos/photo.jpg"
(cd "$work/photos" && german --no-window --size 120 --prefix de- photo.jpg)
(cd "$work/photos" && env LC_ALL=C "$work/bin/skalora-resize" --no-window --size 120 --prefix en- photo.jpg)
cmp "$work/photos/de-photo.jpg" "$work/photos/en-photo.jpg" || fail "the German run wrote other bytes"
echo "headless mode speaks German where asked, English elsewhere"

# Only LC_MESSAGES from the desktop, as the programs take it.
env -u LC_ALL -u LANGUAGE LOCPATH="$work/locales" LANG=de_DE.UTF-8 "$messages_tests" \
  --gtest_filter='GermanMessagesTest.*' >"$work/messages" 2>&1 || { cat "$work/messages" >&2; fail "the messages in German"; }
grep -q '\[  SKIPPED \]' "$work/messages" && { cat "$work/messages" >&2; fail "the German messages were skipped"; }
echo "the core's messages speak German"

env -u LC_ALL -u LANGUAGE LOCPATH="$work/locales" LANG=de_DE.UTF-8 QT_QPA_PLATFORM=offscreen "$window_tests" \
  >"$work/window" 2>&1 || { cat "$work/window" >&2; fail "the window in German"; }
grep -q 'SKIP' "$work/window" && { cat "$work/window" >&2; fail "the window test found no German locale"; }
echo "the window speaks German"
