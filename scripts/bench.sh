#!/usr/bin/env bash
# Builds the benchmarks as a release build into ./build-bench and runs them:
#   scripts/bench.sh [benchmark-name] [google-benchmark options...]
# Without a name every benchmark runs in turn.
set -euo pipefail
RAIZ="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$RAIZ/build-bench"
"$RAIZ/scripts/install-deps.sh"
cmake -S "$RAIZ" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_UNITY_BUILD=ON -DTAV_TESTS=OFF -DTAV_BENCH=ON >/dev/null
cmake --build "$BUILD"
cd "$BUILD/bench"
if [ $# -gt 0 ] && [ -x "./$1" ]; then
  prog="$1"; shift
  exec "./$prog" "$@"
fi
for prog in bench_*; do
  [ -x "$prog" ] && [ -f "$prog" ] || continue
  echo "== $prog"
  QT_QPA_PLATFORM=offscreen "./$prog" "$@"
done
