#!/usr/bin/env bash
# Installs what the tests need, builds everything under the sanitizers and runs every test,
# then names the slowest tests of the run and how long the build and the tests took, so that
# CI's output shows what the time budget in the README is spent on. Last comes the optimised
# stage (scripts/perf-gate.sh): the timed gates and the whole `layout test` runs of zarn-dev.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
started=$SECONDS
bash scripts/build.sh test
built=$SECONDS
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
# The timed gates (label perf) mean nothing under the sanitizers, and the whole `layout test`
# runs (label whole-run) repeat suites that have tests of their own there; the optimised stage
# runs both.
ctest --test-dir build/test --output-on-failure --parallel "$(nproc)" --timeout 600 -LE 'perf|whole-run' || status=$?
tested=$SECONDS

log=build/test/Testing/Temporary/LastTest.log
if [ -f "$log" ]; then
  echo "The ten slowest tests of this run:"
  # awk, not head, ends the pipe: sort must never write into a closed pipe under pipefail.
  awk '/^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); name = $0 }
       /^Test time = / { printf "%10.2f s  %s\n", $4, name }' "$log" | sort -rn | awk 'NR <= 10'
fi
echo "Sanitizer build: $((built - started)) s; tests: $((tested - built)) s on $(nproc) cores."
bash scripts/perf-gate.sh || status=$?
exit "$status"
