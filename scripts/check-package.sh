#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from build/ (made by scripts/setup.sh), checks
# what it holds with desktop-file-validate, appstreamcli and lintian,
# installs it with apt-get, resizes a photo with the installed program, and
# removes the package again. Needs root or sudo; CI runs it after the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

step() { printf '\n== %s\n' "$*"; }
fail() { echo "check-package: $*" >&2; exit 1; }

step "package"
rm -f build/skalora-resize_*.deb
cmake --build build --target package
debs=(build/skalora-resize_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package, found: ${debs[*]}"
deb="${debs[0]}"
version="$(dpkg-deb -f "$deb" Version)"
dpkg-deb -c "$deb"

step "desktop entry and AppStream entry as packaged"
dpkg-deb -x "$deb" "$work/root"
for path in usr/bin/skalora-resize usr/bin/skalora-resize-window usr/share/man/man1/skalora-resize.1.gz \
            usr/share/doc/skalora-resize/copyright usr/share/icons/hicolor/48x48/apps/skalora-resize.png \
            usr/share/locale/de/LC_MESSAGES/skalora-resize.mo \
            usr/share/skalora-resize/translations/skalora-resize-window_de.qm \
            usr/share/nautilus-python/extensions/skalora-resize.py \
            usr/share/kio/servicemenus/skalora-resize.desktop \
            usr/share/nemo/actions/skalora-resize-for-email.nemo_action \
            usr/share/nemo/actions/skalora-resize-choose.nemo_action \
            usr/share/file-manager/actions/skalora-resize.desktop \
            usr/share/file-manager/actions/skalora-resize-for-email.desktop \
            usr/share/skalora-resize/thunar/uca.xml; do
  [ -e "$work/root/$path" ] || fail "the package lacks /$path"
done
desktop-file-validate "$work/root/usr/share/applications/skalora-resize.desktop"
appstreamcli validate --no-net "$work"/root/usr/share/metainfo/*.metainfo.xml

step "lintian"
lintian --fail-on error,warning "$deb"

step "install"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb"
[ "$(/usr/bin/skalora-resize --version)" = "skalora-resize $version" ] || fail "installed --version differs"

step "resize a photo with the installed program"
build/tests/support/make_test_photo ppm 1600x1200 "$work/photo.ppm"
cjpeg -quality 90 -outfile "$work/photo.jpg" "$work/photo.ppm"
(cd "$work" && /usr/bin/skalora-resize --no-window --size 400 photo.jpg)
# Fixed Ratio finds djpeg and cjpeg on PATH (the recommended package).
(cd "$work" && /usr/bin/skalora-resize --no-window --method fixed --scale 1/4 --prefix "quarter " photo.jpg)
size_of() { djpeg "$1" | head -c 15 | tr '\n' ' '; }
[ "$(size_of "$work/# photo.jpg")" = "P6 400 300 255 " ] || fail "resampled: $(size_of "$work/# photo.jpg")"
[ "$(size_of "$work/quarter photo.jpg")" = "P6 400 300 255 " ] || fail "fixed ratio: $(size_of "$work/quarter photo.jpg")"
[ ! -e /usr/bin/Skalora.ini ] || fail "a settings file appeared in /usr/bin"
echo "resized: \"# photo.jpg\" and \"quarter photo.jpg\", 400 x 300"
# The other photos go through the libraries the package depends on.
for library in libheif1 libpng16-16 libtiff6 libwebp7; do
  dpkg-deb -f "$deb" Depends | grep -q "$library" || fail "the package does not depend on $library"
done
pnmtopng "$work/photo.ppm" >"$work/scan.png" 2>/dev/null || fail "pnmtopng (netpbm) is missing"
(cd "$work" && /usr/bin/skalora-resize --no-window --size 400 scan.png)
[ "$(size_of "$work/# scan.jpg")" = "P6 400 300 255 " ] || fail "PNG: $(size_of "$work/# scan.jpg")"
echo "resized: \"# scan.jpg\" from a PNG, 400 x 300"

step "the installed program in German"
# A German locale made for this check alone (the machine's stay as they are).
mkdir "$work/locales"
localedef -i de_DE -f UTF-8 "$work/locales/de_DE.UTF-8"
printf 'not a picture\n' >"$work/x.txt.jpg"
german="$(cd "$work" && env -u LC_ALL -u LANGUAGE -u LC_MESSAGES LOCPATH="$work/locales" LANG=de_DE.UTF-8 \
  /usr/bin/skalora-resize --no-window x.txt.jpg 2>&1)" && fail "a text file was resized"
case "$german" in
  "x.txt.jpg: JPEG-Fehler #"*) echo "$german" ;;
  *) fail "not German: $german" ;;
esac
english="$(cd "$work" && env LC_ALL=C /usr/bin/skalora-resize --no-window x.txt.jpg 2>&1)" && fail "a text file was resized"
case "$english" in
  "x.txt.jpg: JPEG error #"*) echo "$english" ;;
  *) fail "not English: $english" ;;
esac

step "remove"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq skalora-resize
[ ! -e /usr/bin/skalora-resize ] || fail "/usr/bin/skalora-resize is still there"
echo "the package was built, checked, installed, used and removed"
