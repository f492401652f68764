#!/usr/bin/env bash
# The case list with 500 matters and the import review with 2,000 candidates, in the real window against the
# stand-in cloud (the window tests' harness: Xvfb, openbox, WebKitWebDriver); medians against the targets.
set -euo pipefail
cd "$(dirname "$0")/../.."
VEMO_BUILD_DIR="$PWD/build" VEMO_DESKTOP_E2E="$PWD/build/vemo-desktop-e2e" node bench/cases/casesBench.mjs
