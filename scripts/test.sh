#!/usr/bin/env bash
# Builds the suite twice and runs every test in each build: with AddressSanitizer and
# UndefinedBehaviorSanitizer, and optimised as scripts/run.sh builds it, where faults of timing
# and of exit order show that the sanitizers can hide. Arguments go to ctest.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" "$top/scripts/packages-build.txt" "$top/scripts/packages-test.txt" \
  "$top/scripts/packages-bench.txt"
jobs=$(nproc 2>/dev/null || echo 2)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0

# suite NAME BUILD-FOLDER CMAKE-OPTION...: configures, builds and runs every test there.
suite() {
  local name=$1 build=$2
  shift 2
  echo "== $name build"
  cmake -S "$top" -B "$build" -G Ninja -DTIV_BUILD_TESTS=ON -DTIV_BUILD_BENCH=ON "$@"
  cmake --build "$build"
  ctest --test-dir "$build" --output-on-failure -j "$jobs" "${ctest_args[@]}" || status=1
}

ctest_args=("$@")
suite "Sanitizer" "$top/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIV_SANITIZE=ON
suite "Optimised" "$top/build-test-release" -DCMAKE_BUILD_TYPE=Release -DTIV_SANITIZE=OFF
exit $status
