#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and fuzzes one of them.
# Usage: scripts/fuzz.sh [TARGET [SECONDS]]  (without a target: lists the targets)
#        scripts/fuzz.sh --help
# New inputs go to build-fuzz/fuzz/TARGET.work; a crash is written to the current folder:
# add it to the target's corpus, so that the test command replays it from then on.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
case ${1:-} in
  -h | --help)
    sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"
    exit 0
    ;;
esac
"$top/scripts/deps.sh" "$top/scripts/packages-build.txt" "$top/scripts/packages-fuzz.txt"
build="$top/build-fuzz"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTIV_BUILD_TESTS=OFF -DTIV_BUILD_FUZZ=ON >/dev/null
if [ $# -eq 0 ]; then
  for list in "$build"/fuzz/*.corpus; do basename "$list" .corpus; done
  exit 0
fi
target=$1
seconds=${2:-60}
[ -f "$build/fuzz/$target.corpus" ] || { echo "no fuzz target $target" >&2; exit 2; }
cmake --build "$build" --target "$target"
work="$build/fuzz/$target.work"
mkdir -p "$work"
mapfile -t corpus < "$build/fuzz/$target.corpus"
export TIV_DEVICE_ROOT="$build/fuzz/$target.device" TIV_DEVICE_SEED="$build/device-seed" TZ=Asia/Tokyo
rm -rf "$TIV_DEVICE_ROOT"; mkdir -p "$TIV_DEVICE_ROOT"
[ -d "$TIV_DEVICE_SEED" ] && cp -r "$TIV_DEVICE_SEED/." "$TIV_DEVICE_ROOT/"
exec "$build/fuzz/$target" -max_total_time="$seconds" "$work" "${corpus[@]}"
