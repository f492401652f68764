#!/usr/bin/env bash
# Scan and listing of a generated tree (kept outside the repository) beside find on the same tree.
set -euo pipefail
cd "$(dirname "$0")/../.."
tree="${VEMO_BENCH_TREE:-${TMPDIR:-/tmp}/vemo-bench-scanner-tree}"
build/bench/scanner/scanner_bench "$tree" "$PWD/build/vemo-bridge" "${VEMO_BENCH_ROUNDS:-9}"
