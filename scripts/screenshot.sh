#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the picture of the window that README shows, docs/window.png: the
# window as it opens with the default choices, in English, at 1x scale,
# drawn by Qt on an X server of its own (Xvfb). With --all FOLDER, also
# FOLDER/window-{en,de}-{1x,2x}.png (German in a locale made for it).
# Needs the build of scripts/setup.sh (xvfb-run and the German locale come
# with its test packages).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target window_screenshot skalora_translations >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shoot() {  # OUTPUT LOCALE SCALE
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$2" LOCPATH="$work/locales" QT_SCALE_FACTOR="$3" \
    QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1920x1600x24" \
    build/tests/ui/window_screenshot "$1" "$work/Skalora.ini"
  rm -f "$work/Skalora.ini"
}

mkdir -p "$work/locales"
shoot docs/window.png C.UTF-8 1
echo "wrote docs/window.png"
if [ "${1:-}" = --all ]; then
  out=${2:?"--all needs a folder"}
  mkdir -p "$out"
  localedef -i de_DE -f UTF-8 "$work/locales/de_DE.UTF-8"
  for scale in 1 2; do
    shoot "$out/window-en-${scale}x.png" C.UTF-8 $scale
    shoot "$out/window-de-${scale}x.png" de_DE.UTF-8 $scale
  done
  echo "wrote $out/window-{en,de}-{1x,2x}.png"
fi
