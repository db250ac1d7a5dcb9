#!/usr/bin/env bash
# Builds the suite (release) and starts a program under the console shell.
# Usage: scripts/run.sh [PROGRAM] [--script FILE] [ARGUMENT]  (keys are read from the terminal
#          or the script; without a program name the navigator compass starts, on the
#          sample town's maps in the default device root)
#        scripts/run.sh --list  (the programs built, each with what it is)
#        scripts/run.sh --help
# The build shows how many of its steps are done; its log is printed only when it fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
case ${1:-} in
  -h | --help)
    sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"
    exit 0
    ;;
esac
"$top/scripts/deps.sh" "$top/scripts/packages-build.txt"
build="$top/build"
console="$build/bin/tivconsole"
# The CPU minutes of a whole build without a compiler cache, for the first run's estimate.
build_cpu_minutes=16
# As scripts/test.sh builds, so that either one's compiler cache serves the other.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export NINJA_STATUS='[%f/%t] '
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# progress: ninja's "[DONE/ALL]" lines as one line rewritten on a terminal, or a plain line
# at each tenth of a build of ten steps or more when standard error is not one (a few steps
# always run, copying sample files); every line goes to the log.
progress() {
  local line step all tenth=-1 tty=0
  [ -t 2 ] && tty=1
  while IFS= read -r line || [ -n "$line" ]; do
    printf '%s\n' "$line" >>"$log"
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\  ]] || continue
    step=${BASH_REMATCH[1]} all=${BASH_REMATCH[2]}
    [ "$step" -gt 0 ] || continue # cmake's own check of its globs
    if [ "$tty" = 1 ]; then
      printf '\rbuilding: step %d of %d ' "$step" "$all" >&2
    elif [ "$all" -ge 10 ] && [ $((step * 10 / all)) != "$tenth" ]; then
      tenth=$((step * 10 / all))
      printf 'building: step %d of %d\n' "$step" "$all" >&2
    fi
  done
  if [ "$tty" = 1 ]; then printf '\r\033[K' >&2; fi
}

if [ ! -x "$console" ]; then
  cores=$(nproc 2>/dev/null || echo 2)
  echo "Building the suite the first time: about $(((build_cpu_minutes + cores - 1) / cores + 1)) minutes" \
    "on this machine's $cores cores, longer while they are busy. Later runs build only what changed." >&2
fi
if ! { cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIV_BUILD_TESTS=OFF \
         -DCMAKE_UNITY_BUILD=ON >"$log" 2>&1 &&
       cmake --build "$build" 2>&1 | progress; }; then
  cat "$log" >&2
  echo "The build failed: its log is above." >&2
  exit 1
fi
rm -f "$log"
trap - EXIT
if [ ! -x "$console" ]; then
  echo "Built. The console shell is not built yet."
  exit 0
fi
if [ "${1:-}" = "--list" ]; then
  exec "$console" --list
fi
if [ $# -eq 0 ] || [ "${1#-}" != "$1" ]; then
  set -- compass "$@"
fi
exec "$console" "$@"
