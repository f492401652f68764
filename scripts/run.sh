#!/usr/bin/env bash
# Starts the stand-in cloud on the deployment origins, then the desktop program when a display is available.
# make has already built everything; this script builds nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

value_of() { grep -E "^$1=" deploy/deploy.env | head -n1 | cut -d= -f2-; }
api_origin=$(value_of VEMO_API_ORIGIN)
store_origin=$(value_of VEMO_OBJECT_STORE_ORIGIN)
api_addr=${api_origin#http://}
store_addr=${store_origin#http://}

if [ ! -x build/vemo-cloud ]; then
  echo "make run: build/vemo-cloud is missing; run 'make build' first" >&2
  exit 1
fi
for addr in "$api_addr" "$store_addr"; do
  host=${addr%:*}
  port=${addr##*:}
  if (exec 3<>"/dev/tcp/$host/$port") 2>/dev/null; then
    echo "make run: port $port on $host is already in use; stop whatever listens there (another 'make run'?) and try again" >&2
    exit 1
  fi
done

data=run/cloud-data
mkdir -p "$data/desktop"
# The update manifest names the version being run, so the desktop's check at start-up reports it current.
version=$(value_of VEMO_VERSION)
printf '{"version":"%s","notes":"","pub_date":"%s","platforms":{}}\n' "$version" "$(date -u +%Y-%m-%dT%H:%M:%SZ)" \
  >"$data/desktop/latest.json"
log=run/cloud.log
: >"$log"
build/vemo-cloud --data "$data" --listen "$api_addr" --store-listen "$store_addr" --web web/dist --seed-demo \
  >"$log" 2>&1 &
cloud_pid=$!
desktop_pid=
stop() {
  trap - INT TERM EXIT
  [ -n "$desktop_pid" ] && kill "$desktop_pid" 2>/dev/null || true
  kill "$cloud_pid" 2>/dev/null || true
  wait "$cloud_pid" 2>/dev/null || true
  echo
  echo "make run: stopped"
}
trap stop INT TERM EXIT

for _ in $(seq 1 100); do
  grep -q '^vemo-cloud api=' "$log" && break
  if ! kill -0 "$cloud_pid" 2>/dev/null; then
    echo "make run: the stand-in cloud did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done
if ! grep -q '^vemo-cloud api=' "$log"; then
  echo "make run: the stand-in cloud did not report ready within 10 s; see $log" >&2
  exit 1
fi
demo=$(grep '^demo: ' "$log" | tail -n1 | sed 's/^demo: //')
password=$(printf '%s' "$demo" | sed -E 's/.*"password":"([^"]*)".*/\1/')

echo "Stand-in cloud: $api_origin (object store $store_origin), data in $data"
echo "Demo account:   demo@vemo.test"
echo "Password:       $password"
echo "Mail (verification codes, invitations) goes to $data/outbox.jsonl"

# --- desktop launch: the desktop window against the stand-in, when a display is available ---
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  if [ ! -x build/vemo-desktop ]; then
    echo "make run: build/vemo-desktop is missing; run 'make build' first" >&2
    exit 1
  fi
  build/vemo-desktop &
  desktop_pid=$!
  echo "Desktop window: build/vemo-desktop (pid $desktop_pid). Closing it leaves the stand-in running."
else
  echo "No display (\$DISPLAY is unset): the desktop window cannot open."
  echo "Browser mode: open $api_origin in a web browser. Ctrl+C stops the stand-in."
fi
# --- end of desktop launch ---

echo "Ctrl+C stops everything."
wait "$cloud_pid"
