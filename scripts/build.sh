#!/usr/bin/env bash
# Configures and builds one flavour of the engine.
#   scripts/build.sh release   optimised build of zarncli (build/release)
#   scripts/build.sh test      tests under AddressSanitizer and UBSan (build/test)
#   scripts/build.sh bench     optimised build with the benchmarks (build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-release}
case "$flavour" in
  release) args=(-DCMAKE_BUILD_TYPE=Release -DZARN_TESTS=OFF -DZARN_BENCHMARKS=OFF) ;;
  # Line tables only (-g1): sanitizer reports keep their files and lines, the build stays lean.
  # The test files themselves without, and with the address checks alone: they are most of the
  # build's time (tests/CMakeLists.txt).
  test)    args=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DZARN_TESTS=ON -DZARN_SANITIZE=ON -DZARN_BENCHMARKS=OFF
                 -DZARN_TEST_DEBUG_INFO=OFF -DZARN_TEST_UBSAN=OFF) ;;
  bench)   args=(-DCMAKE_BUILD_TYPE=Release -DZARN_TESTS=OFF -DZARN_BENCHMARKS=ON) ;;
  *) echo "unknown build flavour: $flavour" >&2; exit 2 ;;
esac

dir="build/$flavour"
cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
