#!/usr/bin/env bash
# Builds the suite (release) and starts a program under the console shell; without a program
# name, the navigator compass.
# Usage: scripts/run.sh [PROGRAM] [--script FILE] [ARGUMENT]  (keys are read from the terminal
#        or the script)
#        scripts/run.sh --list  (the programs built)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" "$top/scripts/packages-build.txt"
build="$top/build"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build"
console="$build/bin/tivconsole"
if [ ! -x "$console" ]; then
  echo "Built. The console shell is not built yet."
  exit 0
fi
if [ "${1:-}" = "--list" ]; then
  exec "$console" --list
fi
if [ $# -eq 0 ] || [ "${1#--}" != "$1" ]; then
  set -- compass "$@"
fi
exec "$console" "$@"
