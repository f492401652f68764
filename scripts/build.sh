#!/usr/bin/env bash
# Web client first (the desktop program embeds web/dist, its test build web/dist-e2e with the harness page;
# each is built only when its sources changed), then every C++ target in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -f web/package.json ]; then
  scripts/build-web.sh
fi
cmake -S . -B build -G Ninja -Wno-dev >/dev/null
cmake --build build
