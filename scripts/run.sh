#!/usr/bin/env bash
# Starts the stand-in cloud on the deployment origins, then the desktop program when a display is available.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "make run: nothing to start yet" >&2
exit 1
