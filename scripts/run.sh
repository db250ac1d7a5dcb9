#!/usr/bin/env bash
# Builds the suite (release) and starts a program under the console shell.
# Usage: scripts/run.sh PROGRAM [--script FILE] [ARGUMENT]  (keys are read from the terminal
#        or the script; --script without a program name runs the navigator compass)
#        scripts/run.sh [--list]  (the programs built, each with what it is)
# The build is quiet unless it fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" "$top/scripts/packages-build.txt"
build="$top/build"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIV_BUILD_TESTS=OFF \
       && cmake --build "$build"; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
rm -f "$log"
trap - EXIT
console="$build/bin/tivconsole"
if [ ! -x "$console" ]; then
  echo "Built. The console shell is not built yet."
  exit 0
fi
if [ $# -eq 0 ] || [ "${1:-}" = "--list" ]; then
  exec "$console" "$@"
fi
if [ "${1#--}" != "$1" ]; then
  set -- compass "$@"
fi
exec "$console" "$@"
