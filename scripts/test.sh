#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up (every package and target, which scripts/run.sh leaves
# out), then runs every test: the names and includes of the files this
# branch changes, the normal build, the core again under AddressSanitizer
# and UBSan, and each fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check-licences.sh
scripts/check-naming.sh

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSKALORA_SANITIZE=ON \
  -DSKALORA_BUILD_GUI=OFF -DSKALORA_BUILD_BENCH=OFF
cmake --build build-asan --parallel "$(nproc)"
ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)"

# The fuzz targets, built with clang, 15 s each from their seed corpora; a
# crash fails the run.
scripts/fuzz.sh 15
