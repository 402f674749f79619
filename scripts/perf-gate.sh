#!/usr/bin/env bash
# The optimised stage: builds the optimised flavour without tests or benchmarks (zarncli, zarn-dev,
# the masterdata workbook writer and the lists of the two runners' titles), then runs the CTest
# entries labelled perf and those labelled whole-run, each side by side. The timed gates count
# instructions under valgrind, which the machine's load does not change, so they need no core of
# their own. The gate of the four-heading layout work leaves its document in
# build/release/q4-performance.json; its limits are wall-clock times, so run this with nothing
# else busy on the machine (scripts/test.sh runs it after the sanitizer tests). The whole-run
# entries go through every built-in `layout test` and `schedule test` suite, which costs seconds
# here and minutes under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARN_TESTS=OFF -DZARN_BENCHMARKS=OFF >/dev/null
cmake --build build/release --parallel "${JOBS:-$(nproc)}" --target zarncli zarn-dev zarn-masterdata-fixture layout_test_titles schedule_test_titles
built=$SECONDS
status=0
ctest --test-dir build/release --output-on-failure --parallel "$(nproc)" -L perf || status=$?
ctest --test-dir build/release --output-on-failure --parallel "$(nproc)" -L whole-run || status=$?
echo "Release build of zarncli and zarn-dev: $((built - started)) s; timed gates and whole runs: $((SECONDS - built)) s."
exit "$status"
