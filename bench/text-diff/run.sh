#!/usr/bin/env bash
# Line diff benchmark in Node: diffLines on 2,000 × 2,000 lines, median of 11 runs against 150 ms.
set -euo pipefail
cd "$(dirname "$0")/../.."
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
web/node_modules/.bin/rolldown bench/text-diff/textDiffBench.ts --file "$out/textDiffBench.mjs" --format esm \
  --platform node --log-level warn >/dev/null
node "$out/textDiffBench.mjs"
