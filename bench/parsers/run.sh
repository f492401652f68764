#!/usr/bin/env bash
# Text parser benchmarks: median of 21 calls per input after 3 warm-up calls, against the 20 ms target.
set -euo pipefail
cd "$(dirname "$0")/../.."
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
web/node_modules/.bin/rolldown bench/parsers/parsersBench.ts --file "$out/parsersBench.mjs" --format esm \
  --platform node --log-level warn >/dev/null
node "$out/parsersBench.mjs"
