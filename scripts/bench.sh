#!/usr/bin/env bash
# Builds the optimised benchmarks and runs them (never part of the test run).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh bench
for b in build/bench/bench/zarn_bench_*; do
  [ -x "$b" ] && "$b" "$@"
done
