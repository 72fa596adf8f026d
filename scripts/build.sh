#!/usr/bin/env bash
# Configures and builds everything into build/ (Release).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTELSTATION_TESTS=ON -DTELSTATION_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)"
