#!/usr/bin/env bash
# The 材料 tab of a case with a 4,000-file folder and 100 materials, in the real window against the stand-in
# cloud (the window tests' harness: Xvfb, openbox, WebKitWebDriver); medians against the target.
set -euo pipefail
cd "$(dirname "$0")/../.."
VEMO_BUILD_DIR="$PWD/build" VEMO_DESKTOP_E2E="$PWD/build/vemo-desktop-e2e" node bench/materials/materialsBench.mjs
