#!/usr/bin/env bash
# Configures and builds into build/ (Release): everything, or the targets given.
# With TELSTATION_WERROR=ON (as the test command sets it) a compiler warning stops the build;
# otherwise, as for a run, warnings are only shown.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTELSTATION_TESTS=ON -DTELSTATION_BENCH=ON \
    -DTELSTATION_WERROR="${TELSTATION_WERROR:-OFF}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
