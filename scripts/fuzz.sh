#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer (leaks
# included) and UndefinedBehaviorSanitizer (an overflow stops the run) in build-fuzz (or $TAV_FUZZ_BUILD_DIR) and runs each one for the
# given seconds (60 unless told): scripts/fuzz.sh [seconds] [target...].
# The corpus each run grows stays in build-fuzz/corpus/<target>; an input that
# crashes, hangs (10 s) or leaks is kept in build-fuzz/falhas/<target>/ and
# the script ends with a failure naming it. Mend it and keep the input as a
# case of the parser's own test program.
set -euo pipefail
RAIZ="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${TAV_FUZZ_BUILD_DIR:-$RAIZ/build-fuzz}"
SEGUNDOS="${1:-60}"
shift || true
"$RAIZ/scripts/install-deps.sh"
mkdir -p "$BUILD"
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-4}"
# Sized deallocation is off by default in clang 14 (GCC has it on).
# Undefined behaviour (a signed overflow, a shift too far, a bad enum or
# bool, a misaligned or null access) ends the run like a crash.
SAN="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer -fsized-deallocation"
CC=clang CXX=clang++ cmake -S "$RAIZ" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$SAN" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DTAV_FUZZ=ON -DTAV_TESTS=OFF -DTAV_BENCH=OFF -DTAV_PCH=OFF -DCMAKE_UNITY_BUILD=OFF > "$BUILD/configura.log" 2>&1 \
  || { cat "$BUILD/configura.log"; exit 1; }
cmake --build "$BUILD" --target fuzz_all

ALVOS=("$@")
if [ ${#ALVOS[@]} -eq 0 ]; then
  for f in "$BUILD"/fuzz/fuzz_*; do [ -f "$f" ] && [ -x "$f" ] && ALVOS+=("$(basename "$f")"); done
fi
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
falhas=()
for alvo in "${ALVOS[@]}"; do
  corpus="$BUILD/corpus/$alvo"
  achados="$BUILD/falhas/$alvo"
  mkdir -p "$corpus" "$achados"
  sementes=()
  [ -d "$RAIZ/fuzz/seeds/$alvo" ] && sementes=("$RAIZ/fuzz/seeds/$alvo")
  echo "== $alvo: ${SEGUNDOS} s"
  if ! "$BUILD/fuzz/$alvo" -max_total_time="$SEGUNDOS" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
       -print_final_stats=1 -artifact_prefix="$achados/" "$corpus" "${sementes[@]}" > "$BUILD/falhas/$alvo.log" 2>&1; then
    falhas+=("$alvo")
    tail -40 "$BUILD/falhas/$alvo.log"
  else
    grep -E "stat::number_of_executed_units|cov:" "$BUILD/falhas/$alvo.log" | tail -2 || true
  fi
done
if [ ${#falhas[@]} -gt 0 ]; then
  echo "Falharam: ${falhas[*]} (entradas em $BUILD/falhas/)" >&2
  exit 1
fi
echo "Nenhuma falha em ${#ALVOS[@]} alvo(s)."
