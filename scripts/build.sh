#!/usr/bin/env bash
# Configures and builds into build/ (Release): everything, or the targets given.
# With TELSTATION_WERROR=ON (as the test command sets it) a compiler warning stops the build;
# otherwise, as for a run, warnings are only shown. TELSTATION_JOBS is the number of compile
# jobs, every core by default.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${TELSTATION_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "TELSTATION_JOBS must be a number of jobs, 1 or more; it is \"$jobs\"." >&2
    exit 2
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTELSTATION_TESTS=ON -DTELSTATION_BENCH=ON \
    -DTELSTATION_WERROR="${TELSTATION_WERROR:-OFF}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"$jobs" "${targets[@]}"
