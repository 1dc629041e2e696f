#!/usr/bin/env bash
# Sets everything up, then runs every test: the normal build, and the core
# again under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSKALORA_SANITIZE=ON \
  -DSKALORA_BUILD_GUI=OFF -DSKALORA_BUILD_BENCH=OFF
cmake --build build-asan --parallel "$(nproc)"
ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)"
