#!/usr/bin/env bash
# Runs test programs whole, each in one process, the way GoogleTest is
# normally run, so a case that depends on what an earlier case left behind
# shows up. Each program starts in its build's tests folder, headless.
#
#   scripts/run_test_binaries.sh [--loop] [--jobs N] [--except PROGRAM]... PRESET [PROGRAM...]
#
# PRESET is a build under build/ (asan, release, ...). Without PROGRAMs every
# build/PRESET/tests/test_* program runs but those named with --except; the
# whole games (test_game_whole_game) only in the release build, as under the
# sanitizers each takes minutes.
#
# By default each program runs once, shuffled. --loop runs each in order,
# shuffled under three seeds, and, under the third seed, twice over
# (--gtest_repeat=2). Seeds are random and printed with each run;
# KESTO_TEST_SEEDS="s1 s2 s3" fixes them, to repeat a run. Runs go side by
# side, --jobs at a time (default: the processor count). A run that takes
# longer than KESTO_TEST_TIMEOUT seconds (default 3600) counts as failed.
# Logs go to build/PRESET/test-runs/.
set -euo pipefail

loop=0
jobs=$(nproc)
except=" "
while [ $# -gt 0 ]; do
  case "$1" in
    --loop) loop=1; shift ;;
    --jobs) jobs="$2"; shift 2 ;;
    --jobs=*) jobs="${1#--jobs=}"; shift ;;
    --except) except+=" $2 "; shift 2 ;;
    -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;;
    -*) echo "unknown option: $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
if [ $# -lt 1 ]; then
  echo "usage: $0 [--loop] [--jobs N] [--except PROGRAM]... PRESET [PROGRAM...]" >&2
  exit 2
fi
preset="$1"
shift

root="$(cd "$(dirname "$0")/.." && pwd)"
tests_dir="$root/build/$preset/tests"
if [ ! -d "$tests_dir" ]; then
  echo "no tests folder: $tests_dir (build the $preset preset first)" >&2
  exit 2
fi
logs="$root/build/$preset/test-runs"
mkdir -p "$logs"

programs=()
if [ $# -gt 0 ]; then
  for p in "$@"; do programs+=("$(basename "$p")"); done
else
  for p in "$tests_dir"/test_*; do
    [ -f "$p" ] && [ -x "$p" ] || continue
    name="$(basename "$p")"
    if [ "$name" = test_game_whole_game ] && [ "$preset" != release ]; then continue; fi
    case "$except" in *" $name "*) continue ;; esac
    programs+=("$name")
  done
fi
for p in "${programs[@]}"; do
  if [ ! -x "$tests_dir/$p" ]; then
    echo "no test program: $tests_dir/$p" >&2
    exit 2
  fi
done

read -r -a seeds <<<"${KESTO_TEST_SEEDS:-}"
while [ "${#seeds[@]}" -lt 3 ]; do seeds+=($((RANDOM % 99999 + 1))); done

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export KESTO_TEST_TIMEOUT="${KESTO_TEST_TIMEOUT:-3600}"
export tests_dir logs

# One run of one program: NAME LABEL [gtest flags...]. Prints one line, and
# the failed cases with the log's path when it fails.
run_one() {
  local name="$1" label="$2"
  shift 2
  local log="$logs/$name.$label.log" start=$SECONDS rc=0
  (cd "$tests_dir" && timeout -k 10 "$KESTO_TEST_TIMEOUT" "./$name" "$@") >"$log" 2>&1 || rc=$?
  local took=$((SECONDS - start))
  local how="$*"
  [ -n "$how" ] || how="in order"
  if [ "$rc" -eq 0 ]; then
    echo "ok      $name $how (${took} s)"
    return 0
  fi
  local why="exit $rc"
  [ "$rc" -eq 124 ] && why="timed out after ${KESTO_TEST_TIMEOUT} s"
  {
    echo "FAILED  $name $how ($why, ${took} s; log: $log)"
    sed -n 's/^\[  FAILED  \] \([A-Za-z_0-9/]*\.[A-Za-z_0-9/]*\).*/        \1/p' "$log" | sort -u || true
    grep -m3 -E 'ERROR: (Address|Leak)Sanitizer|runtime error:|Segmentation fault' "$log" |
      sed 's/^/        /' || true
  }
  return 1
}

export -f run_one

# The runs: one line each, "PROGRAM LABEL [flags...]". The largest programs
# (the longest runs) come first, so they do not start last.
mapfile -t ordered < <(for p in "${programs[@]}"; do
  echo "$(stat -c %s "$tests_dir/$p") $p"
done | sort -rn | cut -d' ' -f2)
runs=()
for p in "${ordered[@]}"; do
  if [ "$loop" -eq 1 ]; then
    runs+=("$p seed-${seeds[2]}-twice --gtest_shuffle --gtest_random_seed=${seeds[2]} --gtest_repeat=2")
    runs+=("$p whole")
    runs+=("$p seed-${seeds[0]} --gtest_shuffle --gtest_random_seed=${seeds[0]}")
    runs+=("$p seed-${seeds[1]} --gtest_shuffle --gtest_random_seed=${seeds[1]}")
  else
    runs+=("$p seed-${seeds[0]} --gtest_shuffle --gtest_random_seed=${seeds[0]}")
  fi
done

if [ "$loop" -eq 1 ]; then
  echo "== $preset: ${#programs[@]} test programs, each in order, shuffled under seeds ${seeds[*]}, the last twice over"
else
  echo "== $preset: ${#programs[@]} test programs, each shuffled under seed ${seeds[0]}"
fi
start=$SECONDS
status=0
printf '%s\n' "${runs[@]}" | xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' _ || status=1
if [ "$status" -eq 0 ]; then
  echo "== $preset: every run passed ($((SECONDS - start)) s)"
else
  echo "== $preset: some runs FAILED ($((SECONDS - start)) s); logs in $logs"
fi
exit "$status"
