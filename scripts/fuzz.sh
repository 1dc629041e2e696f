#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets (fuzz/) with clang into build-fuzz/ and runs
# each for SECONDS (default 15) from its seed corpus. New inputs the fuzzer
# finds go to a scratch folder, never into the committed seeds; a crash is
# kept as build-fuzz/findings/<target>-crash-... and fails this script.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#     targets: jpeg settings linkstamp headless names heif png tiff webp walk profiles
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(jpeg settings linkstamp headless names heif png tiff webp walk profiles)

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSKALORA_FUZZ=ON \
  -DSKALORA_BUILD_GUI=OFF -DSKALORA_BUILD_TESTS=OFF -DSKALORA_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzzers --parallel

mkdir -p build-fuzz/findings
for target in "${targets[@]}"; do
  scratch=$(mktemp -d)
  mkdir "$scratch/corpus"
  echo "fuzz_$target: ${seconds} s from fuzz/corpus/$target"
  # A unit may take at most 30 s (the slowest legal JPEG under the target's
  # pixel limit takes a few) and 2 GB.
  status=0
  LSAN_OPTIONS="suppressions=fuzz/lsan-suppressions.txt:print_suppressions=0" \
  nice build-fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -artifact_prefix="build-fuzz/findings/$target-" -print_final_stats=1 \
    "$scratch/corpus" "fuzz/corpus/$target" >"$scratch/log" 2>&1 || status=$?
  grep -E "DONE|stat::(number_of_executed_units|peak_rss_mb)" "$scratch/log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$scratch/log" >&2
    rm -rf "$scratch"
    echo "fuzz_$target found a crash (exit $status): see build-fuzz/findings/" >&2
    exit 1
  fi
  rm -rf "$scratch"
done
