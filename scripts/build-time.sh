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

# Wall time is what CI waits for; CPU time (user + system of the build and the
# tests) is shown too, because on a machine others are using, wall time
# grows with their load while CPU time hardly does.
TIMEFORMAT='%R %U %S'
LOAD0="$(cut -d' ' -f1-3 /proc/loadavg)"
{ time TAV_BUILD_DIR="$BUILD" taskset -c "$CORES" "$RAIZ/scripts/build.sh" >"$LOG" 2>&1 ; } 2>"$BUILD/build.times" \
  || { tail -40 "$LOG"; echo "build failed (log: $LOG)"; exit 1; }
{ time (cd "$BUILD" && QT_QPA_PLATFORM=offscreen taskset -c "$CORES" ctest --output-on-failure -j"$NCORES" \
  >>"$LOG" 2>&1) ; } 2>"$BUILD/tests.times" \
  || { tail -40 "$LOG"; echo "tests failed (log: $LOG)"; exit 1; }

read -r bw bu bs <"$BUILD/build.times"
read -r tw tu ts <"$BUILD/tests.times"
awk -v bw="$bw" -v bu="$bu" -v bs="$bs" -v tw="$tw" -v tu="$tu" -v ts="$ts" \
    -v l="$LINHAS" -v alvo="$ALVO_LINHAS" -v c="$CORES" -v n="$NCORES" \
    -v load0="$LOAD0" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
  bc = bu + bs; tc = tu + ts; total = bw + tw; cpu = bc + tc
  printf "cores %s, compiler cache off, load average at start %s, at end %s\n", c, load0, load
  printf "lines of source        %d\n", l
  printf "                       wall      CPU\n"
  printf "build                  %5.0f s  %5.0f s\n", bw, bc
  printf "tests                  %5.0f s  %5.0f s\n", tw, tc
  printf "build + tests          %5.0f s  %5.0f s\n", total, cpu
  printf "per 1,000 lines        %5.2f s\n", total * 1000 / l
  printf "projection at %d lines: %.1f min\n", alvo, total * alvo / l / 60
  printf "projection from CPU time / %d cores: %.1f min\n", n, cpu / n * alvo / l / 60
}'
