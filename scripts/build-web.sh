#!/usr/bin/env bash
# Builds the web client's two bundles (web/dist, and web/dist-e2e with the harness page) only when they
# are not already the build of the current sources. A stamp in build/web-stamps/ holds the content hash
# of every input and of the bundle written from them; a bundle changed or removed by hand, or any input
# changed, builds again. ROOT defaults to this checkout.
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
web="$root/web"
stamps="$root/build/web-stamps"

# Names and contents of the files under the given paths (relative to the root; missing ones skipped).
content_hash() {
  local present=()
  for path in "$@"; do
    [ -e "$root/$path" ] && present+=("$path")
  done
  if [ ${#present[@]} -gt 0 ]; then
    (cd "$root" && find "${present[@]}" -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
  fi | sha256sum | cut -d' ' -f1
}

inputs=$(cd "$root" && content_hash web/src web/public web/packages/*/src web/packages/*/package.json \
  web/index.html web/shell-harness.html web/vite.config.ts web/tsconfig.json web/package.json \
  web/package-lock.json deploy/deploy.env)

mkdir -p "$stamps"
# build SCRIPT OUTDIR: runs `npm run SCRIPT` unless OUTDIR's stamp names these inputs and its contents.
build() {
  local script=$1 out=$2
  local stamp="$stamps/$out.sha256"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$inputs $(content_hash "web/$out")" ]; then
    echo "web/$out is up to date"
    return
  fi
  rm -f "$stamp"
  npm --prefix "$web" run "$script" --silent
  echo "$inputs $(content_hash "web/$out")" >"$stamp"
}

build build dist
build build:e2e dist-e2e
