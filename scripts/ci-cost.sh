#!/usr/bin/env bash
# What CI costs: runs the test command in a fresh clone of the committed HEAD, as CI does, and
# prints the CPU and wall seconds of each build and each test run, the ten slowest tests and
# the ten slowest compiles of each build.
# Usage: scripts/ci-cost.sh [--warm | --cache DIR] [--cores LIST] [--keep] [CTEST-ARGUMENT ...]
#   (default)     no compiler cache: the cold cost
#   --warm        a compiler cache of its own, filled first by a run in another clone
#   --cache DIR   the compiler cache in DIR as it is (say, left by a test run of the same commit)
#   --cores LIST  pinned to those cores, e.g. --cores 0,1 for a machine of 2 cores
#   --keep        keeps the clones and the logs (else removed at the end)
#   --help        prints this
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mode=cold cores="" keep=0 cache=""
while [ $# -gt 0 ]; do
  case $1 in
    --warm) mode=warm ;;
    --cache) mode=warm cache=$2; shift ;;
    --cores) cores=$2; shift ;;
    --keep) keep=1 ;;
    -h | --help)
      sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"
      exit 0
      ;;
    *) break ;;
  esac
  shift
done
ctest_args=("$@")
work=$(mktemp -d "${TMPDIR:-/tmp}/ci-cost.XXXXXX")
if [ "$keep" = 1 ]; then echo "clones and logs in $work"; else trap 'rm -rf "$work"' EXIT; fi
commit=$(git -C "$top" rev-parse HEAD)
pin=()
[ -z "$cores" ] || pin=(taskset -c "$cores")

# run FOLDER: the test command in a fresh clone there; its output goes to FOLDER.log.
run() {
  git clone -q "$top" "$1"
  git -C "$1" checkout -q "$commit"
  local start=$SECONDS
  "${pin[@]}" "$1/scripts/test.sh" "${ctest_args[@]}" > "$1.log" 2>&1 || echo "the test command failed: see $1.log"
  echo "whole run: $((SECONDS - start)) s wall"
}

if [ -n "$cache" ]; then
  export CCACHE_DIR=$cache
elif [ "$mode" = warm ]; then
  export CCACHE_DIR="$work/ccache" CCACHE_MAXSIZE=20G
  echo "== filling the cache from another clone"
  run "$work/fill"
else
  export CCACHE_DISABLE=1
fi
echo "== $mode run of $commit${cores:+ on cores $cores}"
run "$work/ci"
log="$work/ci.log"
grep '^cost: ' "$log" | sed 's/^cost: /  /'
awk '/^cost: / { for (i = 1; i < NF - 1; ++i) if ($(i + 2) == "CPU,") cpu += $i }
  END { printf "  all: %.0f s CPU\n", cpu }' "$log"
for build in Sanitizer Optimised; do
  echo "ten slowest tests, $build build (s):"
  awk -v b="== $build build" '/^== / { on = ($0 == b) } on && / Test +#[0-9]+: / { print $(NF - 1), $4 }' "$log" |
    sort -rn | head -10 | sed 's/^/  /'
done
for build in build-test build-test-release; do
  echo "ten slowest compiles, $build (wall s):"
  awk 'NR > 1 { printf "%.1f %s\n", ($2 - $1) / 1000, $4 }' "$work/ci/$build/.ninja_log" | sort -rn | head -10 |
    sed 's/^/  /'
done
