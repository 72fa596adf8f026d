#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless. TELSTATION_JOBS is
# the number of jobs: compiles (every core by default) and tests run at once (2 by default).
set -euo pipefail
cd "$(dirname "$0")"
if [ -n "${TELSTATION_JOBS:-}" ] && ! [[ "$TELSTATION_JOBS" =~ ^[1-9][0-9]*$ ]]; then
    echo "TELSTATION_JOBS must be a number of jobs, 1 or more; it is \"$TELSTATION_JOBS\"." >&2
    exit 2
fi
scripts/deps.sh
# The sources keep the project's format (.clang-format); a file out of it fails the run.
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror; then
    echo "Some files are not formatted: run clang-format -i on them."
    exit 1
fi
# Warnings stop the test build (not a run's): the code is kept free of them.
TELSTATION_WERROR=ON scripts/build.sh

# The loaders' fuzz targets need clang (libFuzzer) and build apart, in build-fuzz/. They run
# first so that the summary of the main tests stays the last thing printed.
fuzz_failed=0
if command -v clang++ >/dev/null; then
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
        -DTELSTATION_FUZZ=ON >/dev/null
    cmake --build build-fuzz -j"${TELSTATION_JOBS:-$(nproc)}"
    if ! (cd build-fuzz && ctest --output-on-failure -j"${TELSTATION_JOBS:-2}" --timeout 300); then
        fuzz_failed=1
        echo "The fuzz targets FAILED (see above); the other tests run all the same."
    fi
else
    echo "clang++ not found: the fuzz targets of the loaders were skipped."
fi

cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"${TELSTATION_JOBS:-2}" --timeout 300
exit "$fuzz_failed"
