#!/usr/bin/env bash
# Run-event stream benchmark: 1 MB of chat and of drafting events read in 100-byte chunks, against 200 ms.
set -euo pipefail
cd "$(dirname "$0")/../.."
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
web/node_modules/.bin/rolldown bench/runs/runStreamsBench.ts --file "$out/runStreamsBench.mjs" --format esm \
  --platform node --log-level warn >/dev/null
node "$out/runStreamsBench.mjs"
