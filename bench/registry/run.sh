#!/usr/bin/env bash
# Registry benchmarks: median of 10 repetitions, against the targets (import < 50 ms, listing < 20 ms).
set -euo pipefail
cd "$(dirname "$0")/../.."
build/bench/registry/registry_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
  --benchmark_color=false 2>/dev/null |
  awk '
    BEGIN { target["BM_Import1000IntoEmptyRegistry"] = 50; target["BM_List10000"] = 20 }
    $1 ~ /_median$/ {
      name = $1; sub(/_median$/, "", name)
      ms = $2
      if (name in target) {
        verdict = sprintf("target < %d ms: %s (%.2f of it)", target[name], ms < target[name] ? "met" : "MISSED", ms / target[name])
      } else {
        verdict = "(no target)"
      }
      printf "%-32s median %8.2f ms   %s\n", name, ms, verdict
    }'
