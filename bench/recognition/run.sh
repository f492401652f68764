#!/usr/bin/env bash
# The stand-in's recognition of one A4 page of Chinese text at 150 dpi, drawn at bench time: median of
# VEMO_BENCH_RUNS runs (default 5) after a warm-up run, against the target of 15 s.
set -euo pipefail
cd "$(dirname "$0")/../.."
build/bench/recognition/recognition_bench "${VEMO_BENCH_RUNS:-5}"
