#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the project needs on Debian (skipping what is there), then
# configures and builds it into build/. Safe to run again.
#
#   scripts/setup.sh              everything: the programs, the tests, the
#                                 benchmarks and the tools that check them
#   scripts/setup.sh --programs   only what building and running the two
#                                 programs take (scripts/run.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
only_programs=false
[ "${1:-}" = --programs ] && only_programs=true

# Building and running: the compiler and build tools, the libraries (the
# other photos' too: HEIF and AVIF, PNG, TIFF, WebP), djpeg and cjpeg for
# the Fixed Ratio page, msgfmt and lrelease for the translations.
program_packages=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev libjpeg62-turbo-dev libjpeg-turbo-progs libexiv2-dev liblcms2-dev
  libheif-dev libpng-dev libtiff-dev libwebp-dev
  gettext qt6-l10n-tools
)
# Testing, measuring and checking: the test and benchmark libraries, a
# display for the window's pictures, the manual page and the package's
# checks, the translations' tools and a German locale, clang for the fuzz
# targets and the naming check, GNU parallel for the many-machines recipe,
# the exiv2 tool that reads the photo information's outputs back, and
# the other photos' tools: avifenc for the tests' AVIF photos, and the
# formats' own decoders that the benchmarks compare with (heif-convert,
# dwebp, pngtopnm and tifftopnm).
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  help2man dpkg-dev file lintian desktop-file-utils appstream licensecheck python3
  qt6-tools-dev locales libc-l10n
  clang libclang-rt-14-dev clang-format clang-tidy
  parallel
  exiv2
  libavif-bin libheif-examples webp netpbm
)
packages=("${program_packages[@]}")
$only_programs || packages+=("${test_packages[@]}")

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if $only_programs; then
  # A tree configured before keeps its choices (a tree that scripts/test.sh
  # set up keeps its tests); a new one builds the programs alone.
  if [ -f build/CMakeCache.txt ]; then
    cmake -S . -B build
  else
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKALORA_BUILD_TESTS=OFF -DSKALORA_BUILD_BENCH=OFF
  fi
  cmake --build build --parallel "$(nproc)" --target skalora-resize skalora-resize-window skalora_translations
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKALORA_BUILD_TESTS=ON -DSKALORA_BUILD_BENCH=ON
  cmake --build build --parallel "$(nproc)"
fi
