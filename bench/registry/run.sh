#!/usr/bin/env bash
# Registry benchmarks: median of 10 repetitions, against the targets (import < 50 ms, listing < 20 ms).
# Then the listing of 10,000 registrations side by side in one run: sqlite3 -json running the listing's
# SELECT on a registry file, build/vemo-bridge list_local_cases on the same file (target: at most 1.2
# times sqlite3), medians of alternating runs.
set -euo pipefail
cd "$(dirname "$0")/../.."

readonly kRegistrations=10000
readonly kRuns=${VEMO_BENCH_RUNS:-21}
# The listing's statement, as src/store/registry.cpp runs it.
readonly kListSql="SELECT id, name, role, stage, source_path, file_count, latest_modified, created_at, cloud_case_id, \
sync_status FROM cases ORDER BY COALESCE(latest_modified, created_at) DESC"

build/bench/registry/registry_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
  --benchmark_color=false 2>/dev/null |
  awk '
    BEGIN { target["BM_Import1000IntoEmptyRegistry"] = 50; target["BM_List10000"] = 20; target["BM_ListReply10000"] = 20 }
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

work=$(mktemp -d "${TMPDIR:-/tmp}/vemo-bench-listing-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME"

# The registrations are made by the bridge itself, one folder each, as an import from the window would.
awk -v n="$kRegistrations" -v root="$work/案件" 'BEGIN {
  printf "{\"candidates\":["
  for (i = 0; i < n; i++) {
    folder = sprintf("（2024）京0105民初%d号 张三诉李四", 10000 + i)
    printf "%s{\"id\":\"00000000-0000-4000-8000-%012d\",\"sourcePath\":\"%s/%s\",\"folderName\":\"%s\",", \
      (i ? "," : ""), i, root, folder, folder
    printf "\"suggestedName\":\"张三诉李四买卖合同纠纷%d\",\"caseNumber\":null,\"role\":\"原告代理\",\"stage\":\"一审\",", i
    printf "\"fileCount\":%d,\"totalBytes\":1048576,\"latestModified\":%d,\"confidence\":90,\"status\":\"ready\",", \
      20 + i % 50, 1700000000 + i
    printf "\"selected\":true,\"sampleFiles\":[],\"reasons\":[]}"
    print root "/" folder > "/dev/stderr"
  }
  printf "]}"
}' >"$work/candidates.json" 2>"$work/folders.txt"
tr '\n' '\0' <"$work/folders.txt" | xargs -0 mkdir -p
build/vemo-bridge create_cases <"$work/candidates.json" >/dev/null
db=$(find "$XDG_DATA_HOME" -name vemo-desktop.db)
echo '{}' >"$work/args.json"

# Both answer the same rows: a listing that lost some would be faster for the wrong reason.
rows_sqlite=$(sqlite3 -json "$db" "$kListSql" | grep -o '"id":' | wc -l)
rows_bridge=$(build/vemo-bridge list_local_cases <"$work/args.json" | grep -o '"id":' | wc -l)
if [ "$rows_sqlite" -ne "$kRegistrations" ] || [ "$rows_bridge" -ne "$kRegistrations" ]; then
  echo "listing: expected $kRegistrations rows, sqlite3 gave $rows_sqlite, vemo-bridge $rows_bridge" >&2
  exit 1
fi

# Microseconds of one run of the command, its output discarded.
elapsed_us() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  echo $((10#${end/./} - 10#${start/./}))
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

list_with_sqlite() { sqlite3 -json "$db" "$kListSql"; }
list_with_bridge() { build/vemo-bridge list_local_cases <"$work/args.json"; }
list_with_sqlite >/dev/null
list_with_bridge >/dev/null
: >"$work/sqlite.us"
: >"$work/bridge.us"
for ((round = 0; round < kRuns; round++)); do
  if ((round % 2)); then
    elapsed_us list_with_bridge >>"$work/bridge.us"
    elapsed_us list_with_sqlite >>"$work/sqlite.us"
  else
    elapsed_us list_with_sqlite >>"$work/sqlite.us"
    elapsed_us list_with_bridge >>"$work/bridge.us"
  fi
done
sqlite_us=$(median <"$work/sqlite.us")
bridge_us=$(median <"$work/bridge.us")
awk -v s="$sqlite_us" -v b="$bridge_us" -v n="$kRegistrations" -v runs="$kRuns" 'BEGIN {
  ratio = b / s
  s /= 1000
  b /= 1000
  printf "listing of %d registrations, same file, median of %d runs:\n", n, runs
  printf "  %-36s median %8.2f ms   1.00\n", "sqlite3 -json (same SELECT)", s
  printf "  %-36s median %8.2f ms   %.2f   target <= 1.2: %s\n", "build/vemo-bridge list_local_cases", b, ratio,
    ratio <= 1.2 ? "met" : "MISSED"
}'
