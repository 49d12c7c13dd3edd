#!/usr/bin/env bash
# Times a clean build the way test.sh makes it, on two cores and without the
# compiler cache, then runs the tests, and projects the time to a larger tree.
#   scripts/build-time.sh [cores]              (default cores: 0,1)
#   scripts/build-time.sh --edit [file] [cores]
#       the rebuild after an edit of one window (default
#       attendance/Cad_CPS.cpp) in an already built tree (built first when
#       there is none); goal: under 15 s on two cores.
# The build goes to ./build-time, or $TAV_BUILD_DIR, removed first (not with
# --edit); its log is time.log in it. ./build is left alone. TAV_UNITY_BATCH
# (see build.sh) tries another unity batch size. Lines counted: every .cpp,
# .h, .ui and .sql file outside build dirs.
# The reading (pass or fail) goes by CPU time (user + system of the build
# and the tests, divided by the cores; for one edit, not divided): on a
# machine others are using, wall time grows with their load while CPU time
# hardly does. It passes when the tests take no more CPU than the build,
# build and tests together take at most TAV_LIMITE_MIN minutes (default 15)
# of CPU on the cores, and the projection stays within TAV_ORCAMENTO_MIN
# minutes (default 90, the time CI gives a run).
set -euo pipefail
RAIZ="$(cd "$(dirname "$0")/.." && pwd)"
EDICAO=""
if [ "${1:-}" = "--edit" ]; then
  shift
  EDICAO="attendance/Cad_CPS.cpp"
  if [ $# -gt 0 ] && [ -f "$RAIZ/$1" ]; then EDICAO="$1"; shift; fi
fi
CORES="${1:-0,1}"
NCORES=$(( $(tr -cd ',' <<<"$CORES" | wc -c) + 1 ))
BUILD="${TAV_BUILD_DIR:-$RAIZ/build-time}"
ALVO_LINHAS=500000
ORCAMENTO_MIN="${TAV_ORCAMENTO_MIN:-90}"
LIMITE_MIN="${TAV_LIMITE_MIN:-15}"
META_EDICAO=15

"$RAIZ/scripts/install-deps.sh"
export CCACHE_DISABLE=1
export CMAKE_BUILD_PARALLEL_LEVEL="$NCORES"
TIMEFORMAT='%R %U %S'

if [ -n "$EDICAO" ]; then
  mkdir -p "$BUILD"
  LOG="$BUILD/edit.log"
  echo "bringing $BUILD up to date (not timed)..."
  TAV_BUILD_DIR="$BUILD" "$RAIZ/scripts/build.sh" >"$LOG" 2>&1 || { tail -40 "$LOG"; echo "build failed (log: $LOG)"; exit 1; }
  touch "$RAIZ/$EDICAO"
  echo "-- edit of $EDICAO" >>"$LOG"
  { time taskset -c "$CORES" cmake --build "$BUILD" >>"$LOG" 2>&1 ; } 2>"$BUILD/edit.times" \
    || { tail -40 "$LOG"; echo "build failed (log: $LOG)"; exit 1; }
  read -r ew eu es <"$BUILD/edit.times"
  LINKS=$(awk '/^-- edit of/ {n = 0} /Linking CXX executable/ {n++} END {print n + 0}' "$LOG")
  # One edit's rebuild is mostly one compile after another: its CPU time,
  # not divided by the cores, is what it takes on a quiet machine.
  awk -v w="$ew" -v u="$eu" -v s="$es" -v f="$EDICAO" -v c="$CORES" -v links="$LINKS" \
      -v meta="$META_EDICAO" 'BEGIN {
    cpu = u + s
    printf "edit of %s, cores %s, compiler cache off\n", f, c
    printf "rebuild: %.1f s wall, %.1f s CPU; programs linked: %d\n", w, cpu, links
    printf "goal under %d s (CPU time): %s\n", meta, cpu < meta ? "PASS" : "FAIL"
    exit cpu < meta ? 0 : 1
  }'
  exit $?
fi

# Lines of source the build compiles or loads, by kind (not generated files).
contar() {
  (cd "$RAIZ" && find . \( -path ./build -o -path './build-*' -o -path ./.git \) -prune -o \
    -type f \( "$@" \) -print0 | xargs -0 cat | wc -l)
}
LINHAS_CPP=$(contar -name '*.cpp' -o -name '*.h')
LINHAS_UI=$(contar -name '*.ui')
LINHAS_SQL=$(contar -name '*.sql')
LINHAS=$((LINHAS_CPP + LINHAS_UI + LINHAS_SQL))

rm -rf "$BUILD"
mkdir -p "$BUILD"
LOG="$BUILD/time.log"

LOAD0="$(cut -d' ' -f1-3 /proc/loadavg)"
{ time TAV_BUILD_DIR="$BUILD" taskset -c "$CORES" "$RAIZ/scripts/build.sh" >"$LOG" 2>&1 ; } 2>"$BUILD/build.times" \
  || { tail -40 "$LOG"; echo "build failed (log: $LOG)"; exit 1; }
{ time (cd "$BUILD" && QT_QPA_PLATFORM=offscreen taskset -c "$CORES" ctest --output-on-failure -j"$NCORES" \
  >>"$LOG" 2>&1) ; } 2>"$BUILD/tests.times" \
  || { tail -40 "$LOG"; echo "tests failed (log: $LOG)"; exit 1; }

read -r bw bu bs <"$BUILD/build.times"
read -r tw tu ts <"$BUILD/tests.times"
awk -v bw="$bw" -v bu="$bu" -v bs="$bs" -v tw="$tw" -v tu="$tu" -v ts="$ts" \
    -v l="$LINHAS" -v lcpp="$LINHAS_CPP" -v lui="$LINHAS_UI" -v lsql="$LINHAS_SQL" \
    -v alvo="$ALVO_LINHAS" -v c="$CORES" -v n="$NCORES" -v orcamento="$ORCAMENTO_MIN" -v limite="$LIMITE_MIN" \
    -v load0="$LOAD0" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
  bc = (bu + bs) / n; tc = (tu + ts) / n; total = bw + tw; cpu = bc + tc
  printf "cores %s, compiler cache off, load average at start %s, at end %s\n", c, load0, load
  printf "lines of source        %d (C++ %d, .ui %d, .sql %d)\n", l, lcpp, lui, lsql
  printf "                       wall      CPU / %d cores\n", n
  printf "build                  %5.0f s  %5.0f s\n", bw, bc
  printf "tests                  %5.0f s  %5.0f s\n", tw, tc
  printf "build + tests          %5.0f s  %5.0f s\n", total, cpu
  printf "per 1,000 lines        %5.2f s  %5.2f s\n", total * 1000 / l, cpu * 1000 / l
  pw = total * alvo / l / 60; pc = cpu * alvo / l / 60
  printf "projection at %d lines: %.1f min by wall time, %.1f min by CPU time\n", alvo, pw, pc
  testes = tc <= bc; juntos = cpu <= limite * 60; projecao = pc <= orcamento
  printf "tests within the build (CPU time): %s\n", testes ? "PASS" : "FAIL"
  printf "build + tests within %d min (CPU time on %d cores): %s\n", limite, n, juntos ? "PASS" : "FAIL"
  printf "projection within %d min (CPU time): %s\n", orcamento, projecao ? "PASS" : "FAIL"
  exit testes && juntos && projecao ? 0 : 1
}'
