#!/usr/bin/env bash
# Checks of the scripts themselves that need no build: each one's --help prints its usage and
# builds nothing; scripts/run.sh starts the navigator without a program name, shows its
# build's progress and, when the build fails, its log. The scripts run from a copy of
# scripts/ with stand-ins for the build tools first on the PATH.
set -euo pipefail
scripts=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/top" "$work/bin"
cp -r "$scripts" "$work/top/scripts"
run="$work/top/scripts/run.sh"
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Every package counts as installed; the other tools note their call and fail, except cmake
# when a test gives it a build to play (the lines of $work/build.out, status $work/build.rc).
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$work/bin/dpkg-query"
for tool in cmake ninja git apt-get sudo ctest taskset clang; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$work" >"$work/bin/$tool"
  if [ "$tool" = cmake ]; then
    printf '[ -f "%s/build.out" ] || exit 1\n' "$work" >>"$work/bin/cmake"
    # shellcheck disable=SC2016 # the stand-in expands them
    printf '[ "$1" = --build ] || exit 0\ncat "%s/build.out"\nexit "$(cat "%s/build.rc")"\n' \
      "$work" "$work" >>"$work/bin/cmake"
  else
    echo 'exit 1' >>"$work/bin/$tool"
  fi
done
chmod +x "$work"/bin/*
export PATH="$work/bin:$PATH"

# --help and -h: the usage, status 0, no tool called.
for script in run bench ci-cost fuzz test; do
  for flag in --help -h; do
    rm -f "$work/calls"
    rc=0
    out=$("$work/top/scripts/$script.sh" "$flag" </dev/null 2>&1) || rc=$?
    [ "$rc" = 0 ] || fail "$script.sh $flag ended with $rc: $out"
    [[ $out == *"Usage: scripts/$script.sh"* ]] || fail "$script.sh $flag printed no usage: $out"
    [ ! -f "$work/calls" ] || fail "$script.sh $flag called $(cat "$work/calls")"
  done
done

# The first build: one line saying so, then the steps counted (plain lines off a terminal);
# its other lines only in the log.
{
  echo '[0/2] Re-checking globbed directories...'
  echo 'warning: in the first step'
  for step in $(seq 1 20); do echo "[$step/20] Building step $step"; done
} >"$work/build.out"
echo 0 >"$work/build.rc"
rc=0
"$run" --list >"$work/out" 2>"$work/err" </dev/null || rc=$?
[ "$rc" = 0 ] || fail "run.sh after a build ended with $rc: $(cat "$work/err")"
grep -q "^Building the suite the first time: about [0-9]* minutes" "$work/err" ||
  fail "run.sh did not say that the first build takes a while: $(cat "$work/err")"
[ "$(grep -c '^building: step [0-9]* of 20$' "$work/err")" = 11 ] ||
  fail "run.sh did not count the steps in tenths: $(cat "$work/err")"
! grep -q "warning: in the first step\|step 0" "$work/err" || fail "run.sh printed the log of a build that passed"

# A failed build prints its log.
printf '[1/2] Building a\nFAILED: a.o\nerror: the reason\n' >"$work/build.out"
echo 1 >"$work/build.rc"
rc=0
"$run" >"$work/out" 2>"$work/err" </dev/null || rc=$?
[ "$rc" = 1 ] || fail "run.sh after a failed build ended with $rc"
grep -q "^error: the reason$" "$work/err" || fail "run.sh did not print the failed build's log: $(cat "$work/err")"

# Without a program name the navigator starts; the list under --list. The few steps that
# always run are not counted off a terminal.
echo 0 >"$work/build.rc"
printf '[1/3] Copying a\n[2/3] Copying b\n[3/3] Copying c\n' >"$work/build.out"
mkdir -p "$work/top/build/bin"
printf '#!/bin/sh\necho "$*"\n' >"$work/top/build/bin/tivconsole"
chmod +x "$work/top/build/bin/tivconsole"
while IFS='|' read -r arguments started; do
  read -ra words <<<"$arguments"
  out=$("$run" "${words[@]}" 2>"$work/err" </dev/null) || true
  [ "$out" = "$started" ] || fail "run.sh $arguments started '$out', not '$started'"
  [ ! -s "$work/err" ] || fail "run.sh $arguments printed on a build with nothing to do: $(cat "$work/err")"
done <<'EOF'
|compass
--script keys|compass --script keys
--list|--list
Schedule --script keys|Schedule --script keys
EOF

[ "$failures" = 0 ] || exit 1
echo "scripts: all checks passed"
