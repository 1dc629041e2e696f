#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the project needs on Debian (skipping what is there),
# then configures and builds it into build/. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev libjpeg62-turbo-dev libjpeg-turbo-progs libexiv2-dev liblcms2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  help2man dpkg-dev file lintian desktop-file-utils appstream licensecheck
  gettext qt6-l10n-tools qt6-tools-dev locales libc-l10n
  clang libclang-rt-14-dev
)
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

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)"
