#!/usr/bin/env bash
# Configures and builds into build/ (Release): everything, or the targets given.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTELSTATION_TESTS=ON -DTELSTATION_BENCH=ON >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
