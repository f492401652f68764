#!/usr/bin/env bash
# Export benchmarks in Node: a 300-page Markdown PDF and a 500-page dossier of scanned PDFs, against 5 s each and
# 1 GB of peak memory; also the size of a one-page PDF (almost all of it the embedded font).
set -euo pipefail
cd "$(dirname "$0")/../.."
out="$(mktemp -d)"
# The bundle sits beside web/node_modules, where Node finds the packages it leaves external.
bundle="web/node_modules/.cache/vemo-bench/exportBench-$$.mjs"
trap 'rm -rf "$out" "$bundle"' EXIT
mkdir -p "$(dirname "$bundle")"
web/node_modules/.bin/rolldown bench/export/exportBench.ts --file "$bundle" --format esm \
  --platform node --log-level warn >/dev/null
# A scanned page: a greyish A4 picture at 100 dpi, as a JPEG.
printf '%%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj 2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj 3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]/Contents 4 0 R>>endobj 4 0 obj<</Length 44>>stream\n0.8 g 40 40 515 762 re f 0 g 80 700 300 20 re f\nendstream endobj\ntrailer<</Root 1 0 R>>\n' > "$out/scan.pdf"
pdftoppm -jpeg -r 100 -singlefile "$out/scan.pdf" "$out/scan" 2>/dev/null
(cd web && node ${VEMO_BENCH_NODE_FLAGS:-} "../$bundle" "$out/scan.jpg")
