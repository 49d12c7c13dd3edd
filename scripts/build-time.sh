#!/usr/bin/env bash
# Times a clean build the way test.sh makes it, on two cores and without the
# compiler cache, then runs the tests, and projects the time to a larger tree.
#   scripts/build-time.sh [cores]     (default cores: 0,1)
# The build goes to ./build-time, or $TAV_BUILD_DIR, removed first; its log is
# time.log in it. ./build is left alone. TAV_UNITY_BATCH (see build.sh) tries
# another unity batch size. Lines counted: every .cpp and .h outside build dirs.
set -euo pipefail
RAIZ="$(cd "$(dirname "$0")/.." && pwd)"
CORES="${1:-0,1}"
NCORES=$(( $(tr -cd ',' <<<"$CORES" | wc -c) + 1 ))
BUILD="${TAV_BUILD_DIR:-$RAIZ/build-time}"
ALVO_LINHAS=500000

"$RAIZ/scripts/install-deps.sh"

# Lines of C++ source the build compiles (sources and headers, not generated).
LINHAS=$(cd "$RAIZ" && find . \( -path ./build -o -path './build-*' -o -path ./.git \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 cat | wc -l)

rm -rf "$BUILD"
mkdir -p "$BUILD"
LOG="$BUILD/time.log"
export CCACHE_DISABLE=1
export CMAKE_BUILD_PARALLEL_LEVEL="$NCORES"

t0=$(date +%s.%N)
TAV_BUILD_DIR="$BUILD" taskset -c "$CORES" "$RAIZ/scripts/build.sh" >"$LOG" 2>&1 \
  || { tail -40 "$LOG"; echo "build failed (log: $LOG)"; exit 1; }
t1=$(date +%s.%N)
(cd "$BUILD" && QT_QPA_PLATFORM=offscreen taskset -c "$CORES" ctest --output-on-failure -j"$NCORES") \
  >>"$LOG" 2>&1 \
  || { tail -40 "$LOG"; echo "tests failed (log: $LOG)"; exit 1; }
t2=$(date +%s.%N)

awk -v b0="$t0" -v b1="$t1" -v b2="$t2" -v l="$LINHAS" -v alvo="$ALVO_LINHAS" -v c="$CORES" 'BEGIN {
  build = b1 - b0; tests = b2 - b1; total = b2 - b0
  printf "cores %s, compiler cache off\n", c
  printf "lines of source      %d\n", l
  printf "build                %.0f s\n", build
  printf "tests                %.0f s\n", tests
  printf "build + tests        %.0f s\n", total
  printf "per 1,000 lines      %.2f s\n", total * 1000 / l
  printf "projection at %d lines: %.1f min\n", alvo, total * alvo / l / 60
}'
