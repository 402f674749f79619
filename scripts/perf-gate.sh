#!/usr/bin/env bash
# The timed gates: builds the optimised flavour without tests or benchmarks, only zarn-dev, and
# runs the CTest entries labelled perf one at a time. The gate of the four-heading layout work
# leaves its document in build/release/q4-performance.json. Run it with nothing else busy on
# the machine (in CI, after the sanitizer tests): its limits are wall-clock times.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARN_TESTS=OFF -DZARN_BENCHMARKS=OFF >/dev/null
cmake --build build/release --parallel "${JOBS:-$(nproc)}" --target zarn-dev
built=$SECONDS
status=0
ctest --test-dir build/release --output-on-failure -L perf || status=$?
echo "Release build of zarn-dev: $((built - started)) s; timed gates: $((SECONDS - built)) s."
exit "$status"
