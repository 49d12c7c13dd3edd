#!/usr/bin/env bash
# Installs what is missing and builds into ./build; run.sh and test.sh start here.
set -euo pipefail
RAIZ="$(cd "$(dirname "$0")/.." && pwd)"
"$RAIZ/scripts/install-deps.sh"
cmake -S "$RAIZ" -B "$RAIZ/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$RAIZ/build"
