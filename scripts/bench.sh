#!/usr/bin/env bash
# Builds the benchmarks in a release build and runs them (all, or those named).
# Usage: scripts/bench.sh [BENCHMARK ...] [-- GOOGLE-BENCHMARK-FLAGS]
#        scripts/bench.sh --help
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
names=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  case $1 in
    -h | --help)
      sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"
      exit 0
      ;;
  esac
  names+=("$1")
  shift
done
[ "${1:-}" = "--" ] && shift
"$top/scripts/deps.sh" "$top/scripts/packages-build.txt" "$top/scripts/packages-bench.txt"
build="$top/build-bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIV_BUILD_TESTS=OFF \
  -DTIV_BUILD_BENCH=ON >/dev/null
cmake --build "$build"
if [ ${#names[@]} -eq 0 ]; then
  for exe in "$build"/bench/*; do [ -x "$exe" ] && names+=("$(basename "$exe")"); done
fi
export TIV_DEVICE_ROOT="$build/bench-device" TIV_DEVICE_SEED="$build/device-seed" TZ=Asia/Tokyo
for name in "${names[@]}"; do
  rm -rf "$TIV_DEVICE_ROOT"; mkdir -p "$TIV_DEVICE_ROOT"
  [ -d "$TIV_DEVICE_SEED" ] && cp -r "$TIV_DEVICE_SEED/." "$TIV_DEVICE_ROOT/"
  echo "== $name"
  "$build/bench/$name" "$@"
done
