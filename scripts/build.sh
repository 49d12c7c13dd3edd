#!/usr/bin/env bash
# Installs what is missing and builds into ./build (or $TAV_BUILD_DIR) the
# build test.sh and scripts/build-time.sh run: clang, Test type (-O0 -g1 for
# the libraries and the tests), unity batches, the shared precompiled header,
# mold as linker (TAV_LINKER); no benchmarks (scripts/bench.sh). run.sh
# builds the program optimised in ./build-run.
set -euo pipefail
RAIZ="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${TAV_BUILD_DIR:-$RAIZ/build}"
"$RAIZ/scripts/install-deps.sh"
# A tree another compiler configured (GCC, before) starts afresh: CMake would
# drop its cache on the change of compiler, and the options below with it.
if [ -f "$BUILD/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$BUILD/CMakeCache.txt"; then
  rm -rf "$BUILD/CMakeCache.txt" "$BUILD/CMakeFiles"
fi
cmake -S "$RAIZ" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Test -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE="${TAV_UNITY_BATCH:-16}" \
  -DTAV_PCH="${TAV_PCH:-ON}" -DTAV_BENCH=OFF
cmake --build "$BUILD"
