#!/usr/bin/env bash
# Builds the tree two more ways, each in its own directory beside ./build:
#   nopch  - without the precompiled header, and every header compiled on its
#            own: every source and header must include what it uses
#            (build-check-nopch; benchmarks included)
#   unity  - every target as one unity source: file-local names must not
#            collide between files of a directory (build-check-unity)
#   changed <commit> - only the sources and headers changed since <commit>
#            (committed or not, and new files), each compiled alone with
#            -fsyntax-only and the flags of the nopch tree: minutes, not the
#            whole tree (scripts/check-changed.py). "changed --self-test"
#            checks that a planted missing include is caught.
# Usage: scripts/check-build.sh [nopch] [unity]     (no argument: both)
#        scripts/check-build.sh changed <commit>|--self-test
# Builds are incremental (run it again after a fix) and keep going past
# errors, so one run lists every file that fails. The compiler of test.sh
# (clang), no optimisation, no debug information: only whether it compiles
# and links counts here.
set -euo pipefail
RAIZ="$(cd "$(dirname "$0")/.." && pwd)"
JOBS="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
CHECKS=("$@")
[ ${#CHECKS[@]} -eq 0 ] && CHECKS=(nopch unity)
NOPCH=(-DTAV_PCH=OFF -DCMAKE_UNITY_BUILD=OFF -DTAV_BENCH=ON -DTAV_CHECK_HEADERS=ON)

"$RAIZ/scripts/install-deps.sh"

if [ "${CHECKS[0]}" = changed ]; then
  [ ${#CHECKS[@]} -eq 2 ] || { echo "usage: scripts/check-build.sh changed <commit>|--self-test" >&2; exit 2; }
  dir="$RAIZ/build-check-nopch"
  mkdir -p "$dir"
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$dir/CMakeCache.txt"; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  # The nopch tree's configuration gives each file's flags; only what the
  # sources include that the build makes is made: the forms' ui_*.h and the
  # moc output of each target. Their own commands are run, not ninja's
  # targets, which wait for every library the target links.
  cmake -S "$RAIZ" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g0" \
    "${NOPCH[@]}" >"$dir/changed.log" 2>&1 || { cat "$dir/changed.log"; exit 1; }
  ninja -C "$dir" -t targets all | sed -n 's/^\(.*\(ui_[^/]*\.h\|_autogen\/timestamp\)\): .*/\1/p' | sort -u \
    | while read -r out; do ninja -C "$dir" -t commands -s "$out" | tr '\n' '\0'; done \
    | xargs -0 -r -P "$JOBS" -I{} sh -c {} >>"$dir/changed.log" 2>&1 || { tail -30 "$dir/changed.log"; exit 1; }
  exec "$RAIZ/scripts/check-changed.py" "$dir" "${CHECKS[1]}"
fi

declare -A RESULT
status=0
for check in "${CHECKS[@]}"; do
  case "$check" in
    nopch) opts=("${NOPCH[@]}") ;;
    unity) opts=(-DTAV_PCH=ON -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 -DTAV_BENCH=ON) ;;
    *) echo "unknown check '$check' (nopch, unity)" >&2; exit 2 ;;
  esac
  dir="$RAIZ/build-check-$check"
  log="$dir/check.log"
  mkdir -p "$dir"
  # A tree GCC configured before starts afresh: CMake would drop its cache
  # on the change of compiler, and the options with it.
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$dir/CMakeCache.txt"; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  echo "== $check: building in ${dir#"$RAIZ"/} (log: ${log#"$RAIZ"/})"
  if cmake -S "$RAIZ" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g0" \
       "${opts[@]}" >"$log" 2>&1 \
     && cmake --build "$dir" -j "$JOBS" -- -k 0 >>"$log" 2>&1; then
    RESULT[$check]="OK"
  else
    status=1
    RESULT[$check]="FAILED"
    # Each failing step with its first error, so the fix is one look away.
    awk '
      /^FAILED: / { step = $0; sub(/^FAILED: /, "", step); first = 1; next }
      first && /(error|undefined reference|multiple definition)/ {
        print "   " step; print "      " $0; first = 0 }
      /^CMake Error/ { print "   " $0 }
    ' "$log"
  fi
done

echo
for check in "${CHECKS[@]}"; do
  printf '%-6s %s\n' "$check" "${RESULT[$check]}"
done
[ $status -eq 0 ] || echo "Full compiler output: build-check-<check>/check.log"
exit $status
