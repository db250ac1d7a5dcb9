#!/usr/bin/env bash
# Builds the suite twice: with AddressSanitizer and UndefinedBehaviorSanitizer, running every
# test, and optimised as scripts/run.sh builds it, running the tests of whole programs, where
# faults of timing and of exit order show that the sanitizers can hide. Arguments go to ctest. Each step prints
# its cost (CPU seconds of all its processes, and wall seconds); scripts/ci-cost.sh sums them up.
# Usage: scripts/test.sh [CTEST-ARGUMENT ...]
#        scripts/test.sh --help
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
case ${1:-} in
  -h | --help)
    sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"
    exit 0
    ;;
esac
"$top/scripts/deps.sh" "$top/scripts/packages-build.txt" "$top/scripts/packages-test.txt" \
  "$top/scripts/packages-bench.txt"
jobs=$(nproc 2>/dev/null || echo 2)
# The leak check does not follow __tls_get_addr: its record of the thread-local blocks of loaded
# libraries goes stale and crashes its tracer at exit. The blocks are still found through the
# threads' own tables.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# A clone in another folder reuses the compiler cache: paths under the checkout are hashed
# relative to its top, and the build folder is not hashed.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
status=0
ticks=$(getconf CLK_TCK 2>/dev/null || echo 100)

# CPU clock ticks of this shell's finished children (user and system).
child_ticks() {
  local stat
  read -ra stat < "/proc/$$/stat"
  echo $((stat[15] + stat[16]))
}

# cost LABEL COMMAND...: runs the command and prints what it cost.
cost() {
  local label=$1 start=$SECONDS before rc=0
  shift
  before=$(child_ticks)
  "$@" || rc=$?
  local used=$(($(child_ticks) - before))
  printf 'cost: %s: %d.%02d s CPU, %d s wall\n' "$label" $((used / ticks)) $((used % ticks * 100 / ticks)) \
    $((SECONDS - start))
  return $rc
}

# suite NAME BUILD-FOLDER CMAKE-OPTION...: configures, builds and runs every test there.
# Unity builds: a folder's sources compile as a few large files, which halves the cost.
suite() {
  local name=$1 build=$2
  shift 2
  echo "== $name build"
  cost "$name configure" cmake -S "$top" -B "$build" -G Ninja -DTIV_BUILD_TESTS=ON -DCMAKE_UNITY_BUILD=ON "$@"
  cost "$name build" cmake --build "$build"
  cost "$name tests" ctest --test-dir "$build" --output-on-failure -j "$jobs" "${ctest_args[@]}" || status=1
}

ctest_args=("$@")
echo "== Scripts"
cost "scripts tests" "$top/scripts/tests/scripts_test.sh" || status=1
# Every test runs under the sanitizers. The optimised build, where faults of timing and of exit
# order show, runs what starts whole programs: the console sessions, the exit race, the walks
# played into the GPS receivers and the benchmarks' result checks; the unit tests and corpus
# replays are not built there again.
suite "Sanitizer" "$top/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIV_SANITIZE=ON -DTIV_BUILD_BENCH=OFF
suite "Optimised" "$top/build-test-release" -DCMAKE_BUILD_TYPE=Release -DTIV_SANITIZE=OFF -DTIV_BUILD_BENCH=ON \
  -DTIV_PROGRAM_TESTS_ONLY=ON
exit $status
