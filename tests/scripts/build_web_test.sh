#!/usr/bin/env bash
# scripts/build-web.sh on a stand-in web project whose two build scripts only record that they ran:
# a second build with nothing changed runs neither, and each kind of change runs what it must.
set -euo pipefail
build_web=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

mkdir -p "$root/web/src" "$root/web/packages/api/src" "$root/deploy"
cat >"$root/web/package.json" <<'JSON'
{
  "name": "stand-in",
  "private": true,
  "scripts": {
    "build": "node make.mjs dist",
    "build:e2e": "node make.mjs dist-e2e"
  }
}
JSON
# Writes OUTDIR/index.html from the sources, as a bundler would, and logs the run.
cat >"$root/web/make.mjs" <<'JS'
import { appendFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
const out = process.argv[2];
rmSync(out, { recursive: true, force: true });
mkdirSync(out);
writeFileSync(`${out}/index.html`, readFileSync('src/main.ts', 'utf8'));
appendFileSync('runs.log', `${out}\n`);
JS
echo 'export const a = 1;' >"$root/web/src/main.ts"
echo 'export const b = 1;' >"$root/web/packages/api/src/index.ts"
echo '<!doctype html>' >"$root/web/index.html"
echo 'VEMO_VERSION=0.1.2' >"$root/deploy/deploy.env"

failures=0
# expect WHAT RUNS...: runs the script and compares the builds it ran with RUNS (in order).
expect() {
  local what=$1
  shift
  : >"$root/web/runs.log"
  "$build_web" "$root" >/dev/null
  local ran
  ran=$(paste -sd' ' "$root/web/runs.log")
  if [ "$ran" = "$*" ]; then
    echo "ok: $what"
  else
    echo "FAILED: $what: ran '$ran', expected '$*'"
    failures=$((failures + 1))
  fi
}

expect 'a first build builds both bundles' dist dist-e2e
expect 'a second build with nothing changed builds nothing'
touch "$root/web/src/main.ts" "$root/deploy/deploy.env"
expect 'a newer time without a changed content builds nothing'
echo 'export const a = 2;' >"$root/web/src/main.ts"
expect 'a changed source builds both' dist dist-e2e
echo 'export const b = 2;' >"$root/web/packages/api/src/index.ts"
expect "a changed workspace package's source builds both" dist dist-e2e
echo 'export const c = 3;' >"$root/web/src/added.ts"
expect 'an added source builds both' dist dist-e2e
mv "$root/web/src/added.ts" "$root/web/src/renamed.ts"
expect 'a renamed source builds both' dist dist-e2e
echo 'VEMO_VERSION=0.1.3' >"$root/deploy/deploy.env"
expect 'a changed deployment value builds both' dist dist-e2e
echo 'changed by hand' >"$root/web/dist-e2e/index.html"
expect 'a bundle changed by hand builds that bundle again' dist-e2e
rm -r "$root/web/dist"
expect 'a removed bundle builds that bundle again' dist
expect 'and then nothing'

# A failed build leaves no stamp behind, so the next build tries again.
echo 'export const a = 3;' >"$root/web/src/main.ts"
mv "$root/web/make.mjs" "$root/web/make.mjs.away"
if "$build_web" "$root" >/dev/null 2>&1; then
  echo "FAILED: a failing bundler made the script succeed"
  failures=$((failures + 1))
fi
mv "$root/web/make.mjs.away" "$root/web/make.mjs"
expect 'the build after a failed one builds both' dist dist-e2e

echo "build-web: $failures failed"
[ "$failures" -eq 0 ]
