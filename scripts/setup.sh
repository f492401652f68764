#!/usr/bin/env bash
# Idempotent set-up of a fresh Debian 12 machine (run as root): Debian packages, then the web client's npm packages.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")

packages=$(grep -v '^\s*#' "$here/packages.txt" | grep -v '^\s*$')
missing=()
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# A machine image may carry its own node/npm; keep those instead of Debian's older ones.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do
    case "$p" in nodejs|npm) ;; *) filtered+=("$p") ;; esac
  done
  missing=("${filtered[@]}")
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

web="$top/web"
if [ -f "$web/package-lock.json" ]; then
  if [ ! -d "$web/node_modules" ] || [ "$web/package-lock.json" -nt "$web/node_modules" ]; then
    echo "setup: npm ci in web/"
    (cd "$web" && npm ci --no-audit --no-fund)
    touch "$web/node_modules"
  fi
fi
