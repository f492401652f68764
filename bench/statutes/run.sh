#!/usr/bin/env bash
# The stand-in's statute search (POST /knowledge/search as the statute page sends it) over HTTP: median of
# VEMO_BENCH_RUNS rounds (default 20) of a set of queries, against the target of 50 ms.
set -euo pipefail
cd "$(dirname "$0")/../.."
build/bench/statutes/statute_search_bench "${VEMO_BENCH_RUNS:-20}"
