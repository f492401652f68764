#!/usr/bin/env bash
# Runs the window tests (ctest label e2e) and the browser tests (Playwright) N times in a row (default
# 10) on a fresh build, and prints a tally with each run's time. The output of a failed run stays in
# build/repeat-e2e/ for reading; the script goes on with the next run and exits 1 when any failed.
set -uo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
case "$runs" in '' | *[!0-9]* | 0) echo "usage: scripts/repeat-e2e.sh [RUNS]" >&2; exit 2 ;; esac

scripts/build.sh || exit 1
logs=build/repeat-e2e
rm -rf "$logs"
mkdir -p "$logs"

passed=0
failed=0
# Runs one suite once: "label run seconds result" into the tally, the output into a log kept on failure.
run_suite() {
  local label=$1 run=$2
  shift 2
  local log="$logs/$label-$run.log" start=$SECONDS
  if "$@" >"$log" 2>&1; then
    passed=$((passed + 1))
    rm -f "$log"
    printf '%-8s run %2d  %4d s  green\n' "$label" "$run" $((SECONDS - start))
  else
    failed=$((failed + 1))
    printf '%-8s run %2d  %4d s  FAILED (see %s)\n' "$label" "$run" $((SECONDS - start)) "$log"
  fi
}

start=$SECONDS
for run in $(seq 1 "$runs"); do
  run_suite window "$run" ctest --test-dir build -L e2e --output-on-failure
  run_suite browser "$run" npm --prefix web run e2e --silent
done
echo "repeat-e2e: $runs runs of each suite in $((SECONDS - start)) s"
echo "repeat-e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
