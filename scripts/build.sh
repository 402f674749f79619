#!/usr/bin/env bash
# Configures and builds one flavour of the engine, whole or only the named targets.
#   scripts/build.sh release   optimised build of every program: zarncli, zarn-dev and its suites
#                              (build/release); `scripts/build.sh release zarncli` builds the
#                              engine alone
#   scripts/build.sh test      tests under AddressSanitizer and UBSan (build/test)
#   scripts/build.sh bench     optimised build with the benchmarks (build/bench)
#   scripts/build.sh tsan      the scheduler's and the schedule service's tests under ThreadSanitizer
#                              (build/tsan), for the solve's worker threads; not part of CI. Run them
#                              with: ctest --test-dir build/tsan -LE 'perf|whole-run|layout-e2e'
#                              -E '_NOT_BUILT|masterdata_workbook' (the other programs are not built
#                              there)
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-release}
shift || true
if [ $# -gt 0 ]; then targets=("$@"); fi
case "$flavour" in
  release) args=(-DCMAKE_BUILD_TYPE=Release -DZARN_TESTS=OFF -DZARN_BENCHMARKS=OFF) ;;
  # Line tables only (-g1): sanitizer reports keep their files and lines, the build stays lean.
  # The test files themselves without, and with the address checks alone, their stack variables
  # unguarded; the verification suites and developer commands with the address checks alone:
  # they are most of the build's time (tests/CMakeLists.txt, src/CMakeLists.txt). Warnings fail
  # this build, so CI leaves none.
  # Optimised for debugging (-Og): it compiles no slower than -O0, the tests take about half the
  # processor time, and every access is still checked.
  test)    args=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-Og -g1" -DZARN_TESTS=ON -DZARN_SANITIZE=ON -DZARN_BENCHMARKS=OFF
                 -DZARN_TEST_DEBUG_INFO=OFF -DZARN_TEST_UBSAN=OFF -DZARN_TEST_ASAN_STACK=OFF
                 -DCMAKE_COMPILE_WARNING_AS_ERROR=ON) ;;
  bench)   args=(-DCMAKE_BUILD_TYPE=Release -DZARN_TESTS=OFF -DZARN_BENCHMARKS=ON) ;;
  # Optimised a little (-O1): ThreadSanitizer slows the solves down by an order of magnitude.
  tsan)    args=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" -DZARN_TESTS=ON -DZARN_SANITIZE_THREAD=ON
                 -DZARN_BENCHMARKS=OFF -DZARN_TEST_DEBUG_INFO=OFF)
           [ -n "${targets+x}" ] || targets=(test_scheduler_problem test_scheduler_demand test_scheduler_timing test_scheduler_solve
                    test_scheduler_solve_schedule_e2e_test schedule_e2e_driver test_scheduler_plans test_scheduler_edits
                    test_service_schedule test_service_schedule_schedule_session_bytes_test) ;;
  *) echo "unknown build flavour: $flavour" >&2; exit 2 ;;
esac

dir="build/$flavour"
cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null
if [ -n "${targets+x}" ]; then
  cmake --build "$dir" --parallel "$(nproc)" --target "${targets[@]}"
else
  cmake --build "$dir" --parallel "$(nproc)"
fi
