#!/usr/bin/env bash
# Writes the export fixtures with Node, then checks them with qpdf, poppler, LibreOffice and fontTools. With a
# second argument, pictures of the templates' first pages and of the dossiers' front matter land in that folder.
set -euo pipefail
top=$1
pictures=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
node "$top/web/packages/doc-export/scripts/writeFixtures.mjs" "$work/out" 2> >(grep -v -e '^Trying to parse invalid object' -e '^Invalid object ref' >&2)
# LibreOffice keeps a profile; a private one keeps runs apart and leaves nothing behind.
timeout 120 soffice -env:UserInstallation="file://$work/profile" --headless --convert-to pdf --outdir "$work/converted" "$work"/out/*.docx >/dev/null
/usr/bin/python3 "$(dirname "$0")/check_export.py" "$work/out" "$work/converted" ${pictures:+"$pictures"}
