#!/usr/bin/env bash
# Runs every benchmark script under bench/ (each prints its medians and ratios).
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
for b in bench/*/run.sh; do
  echo "== $b"
  "$b"
done
