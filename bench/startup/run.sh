#!/usr/bin/env bash
# Start-up: from exec to the sign-in card painted, the desktop program beside Chromium --app on the
# same page, both under one Xvfb with openbox; medians of a first launch on a fresh home and of a warm
# second launch on the same home (target: the warm launch under 0.8 s).
set -euo pipefail
cd "$(dirname "$0")/../.."
exec node bench/startup/startup.mjs "$@"
