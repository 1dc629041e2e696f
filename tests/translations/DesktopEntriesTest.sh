#!/bin/sh
# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# The menu entry and the software centre's entry as the build makes them:
# German beside English, from translations/de.po.
#
#   DesktopEntriesTest.sh DESKTOP_ENTRY METAINFO
set -eu
desktop=$1 metainfo=$2
failed=0
expect() {  # FILE TEXT: the line must be there
  grep -qxF -- "$2" "$1" || { echo "$1 lacks: $2" >&2; failed=1; }
}
expect "$desktop" "Name[de]=Skalora - Resize"
expect "$desktop" "GenericName[de]=Foto-Verkleinerer"
expect "$desktop" "Comment[de]=Fotos stapelweise verkleinern (JPEG, HEIC, PNG, TIFF, WebP)"
expect "$desktop" "Comment=Resize photos in batches (JPEG, HEIC, PNG, TIFF, WebP)"
expect "$metainfo" '  <summary xml:lang="de">Fotos stapelweise verkleinern (JPEG, HEIC, PNG, TIFF, WebP)</summary>'
# Every paragraph and item of the description has its German twin.
english=$(grep -c '<li>' "$metainfo")
german=$(grep -c '<li xml:lang="de">' "$metainfo")
[ "$english" -gt 0 ] && [ "$german" -eq "$english" ] ||
  { echo "$metainfo: $german German items for $english English ones" >&2; failed=1; }
grep -q '<p xml:lang="de">' "$metainfo" || { echo "$metainfo: no German description" >&2; failed=1; }
exit $failed
