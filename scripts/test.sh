#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up, then runs every test: the normal build, the core
# again under AddressSanitizer and UBSan, and each fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check-licences.sh

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSKALORA_SANITIZE=ON \
  -DSKALORA_BUILD_GUI=OFF -DSKALORA_BUILD_BENCH=OFF
cmake --build build-asan --parallel "$(nproc)"
ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)"

# The fuzz targets, built with clang, 15 s each from their seed corpora; a
# crash fails the run.
scripts/fuzz.sh 15
