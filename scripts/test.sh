#!/usr/bin/env bash
# Every test, in the order: native (plain), native (sanitised core), fuzzing, web unit tests, end-to-end.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# Each part's heading, and at the end how long each part took (what dominates a slow run).
timings=()
part_name=
part_start=$SECONDS
part() {
  [ -n "$part_name" ] && timings+=("$(printf '%5d s  %s' $((SECONDS - part_start)) "$part_name")")
  part_name=$1
  part_start=$SECONDS
  [ -n "$part_name" ] && echo "== $part_name"
  return 0
}

part "native tests (build/)"
ctest --test-dir build --output-on-failure -j "$jobs" -LE 'e2e'

part "native core under AddressSanitizer + UBSan (build-asan/)"
cmake -S . -B build-asan -G Ninja -DVEMO_CORE_ONLY=ON -DVEMO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -Wno-dev >/dev/null
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE 'e2e|nosan'

if [ -x scripts/fuzz.sh ]; then
  part "fuzzing (30 s)"
  scripts/fuzz.sh 30
fi

if [ -f web/package.json ]; then
  part "web typecheck and unit tests"
  npm --prefix web run typecheck --silent
  npm --prefix web run test --silent
fi

part "end-to-end tests"
if [ -f web/playwright.config.ts ]; then
  npm --prefix web run e2e --silent
fi
ctest --test-dir build --output-on-failure -L 'e2e'
part ""
printf '%s\n' "${timings[@]}"
echo "== all tests passed"
