"""Checks the export fixtures written by writeFixtures.mjs and, given a folder, leaves pictures of their first
pages there. Usage: check_export.py FIXTURES CONVERTED_DOCX_PDFS [PICTURES]"""
import json
import re
import subprocess
import sys
import zipfile
from pathlib import Path

from fontTools.ttLib import TTFont

fixtures = Path(sys.argv[1])
converted = Path(sys.argv[2])
pictures = Path(sys.argv[3]) if len(sys.argv) > 3 else None
manifest = json.loads((fixtures / "manifest.json").read_text())
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def page_text(pdf, page):
    return run("pdftotext", "-f", str(page), "-l", str(page), "-layout", str(pdf), "-")


def page_count(pdf):
    return int(re.search(r"^Pages:\s+(\d+)", run("pdfinfo", str(pdf)), re.M).group(1))


def squash(text):
    return re.sub(r"\s+", "", text)


def number_label(number, total):
    return f"第{number}页/共{total}页"


def qpdf_clean(pdf):
    result = subprocess.run(["qpdf", "--check", str(pdf)], capture_output=True, text=True)
    check(result.returncode == 0 and "No syntax or stream encoding errors" in result.stdout, f"{pdf.name}: qpdf --check: {result.stdout}{result.stderr}")


def fonts_embedded_whole(pdf):
    # Materials merged into a dossier keep their own fonts; the check is about the fonts the writer embeds.
    rows = [row for row in run("pdffonts", str(pdf)).splitlines()[2:] if row.startswith("NotoSerifSC")]
    check(len(rows) > 0, f"{pdf.name}: no embedded Noto Serif SC font")
    for row in rows:
        columns = row.split()
        # name type... emb sub uni object ID: emb, sub, uni are the fifth to third columns from the end.
        emb, sub = columns[-5], columns[-4]
        check(emb == "yes" and sub == "no" and "+" not in columns[0], f"{pdf.name}: font not embedded whole: {row}")


def pictures_of(pdf, first, last, name):
    """PNGs of the pages first..last, to be looked at: NAME-<page>.png."""
    if pictures is None:
        return
    pictures.mkdir(parents=True, exist_ok=True)
    for old in pictures.glob(f"{name}-*.png"):
        old.unlink()
    run("pdftoppm", "-png", "-r", "60", "-f", str(first), "-l", str(last), str(pdf), str(pictures / name))


A4_WIDTH_TWIPS = 11906
# Margins in twips where the template fixes them whatever the user set.
KNOWN_MARGINS = {"pleading": {"top": 2098, "right": 1474, "bottom": 1984, "left": 1587}}

# Every template as PDF and Word.
for document in manifest["documents"]:
    name = document["template"]
    pdf = fixtures / f"{name}.pdf"
    qpdf_clean(pdf)
    fonts_embedded_whole(pdf)
    total = page_count(pdf)
    first_body = 2 if document["cover"] else 1
    pictures_of(pdf, 1, first_body, f"template-{name}")
    check(document["title"] in squash(page_text(pdf, 1)) or document["title"] in squash(page_text(pdf, first_body)), f"{name}.pdf: title missing")
    if document["footer"]:
        numbered = total - (1 if document["cover"] else 0)
        check(number_label(1, numbered) in squash(page_text(pdf, first_body)), f"{name}.pdf: page {first_body} lacks {number_label(1, numbered)}")
        check(number_label(numbered, numbered) in squash(page_text(pdf, total)), f"{name}.pdf: last page lacks its number")
        if document["cover"]:
            check(re.search(r"第\d+页/共\d+页", squash(page_text(pdf, 1))) is None, f"{name}.pdf: the cover carries a page number")
    all_text = squash(run("pdftotext", str(pdf), "-"))
    check(squash(document["rareLine"]) in all_text, f"{name}.pdf: rare characters did not extract unchanged")
    check(document["uncovered"] == [], f"{name}.pdf: characters without a font: {document['uncovered']}")

    docx = fixtures / f"{name}.docx"
    with zipfile.ZipFile(docx) as archive:
        xml = archive.read("word/document.xml").decode()
        headers = [archive.read(n).decode() for n in archive.namelist() if re.match(r"word/header\d*\.xml", n)]
    margins = document["margins"]
    if name in KNOWN_MARGINS:
        check(margins == KNOWN_MARGINS[name], f"{name}: margins {margins}, not {KNOWN_MARGINS[name]}")
    margin = re.search(r"<w:pgMar ([^>]*)/>", xml).group(1)
    for side in ("top", "right", "bottom", "left"):
        check(f'w:{side}="{margins[side]}"' in margin, f"{name}.docx: margin {side} is not {margins[side]}: {margin}")
    if document["header"]:
        # The right tab stop ends the text width: the A4 page less both margins.
        text_width = A4_WIDTH_TWIPS - margins["left"] - margins["right"]
        check(any(f'w:pos="{text_width}"' in header for header in headers), f"{name}.docx: header tab is not at {text_width}")
    as_pdf = converted / f"{name}.pdf"
    check(as_pdf.exists(), f"{name}.docx: LibreOffice did not convert it")
    if as_pdf.exists() and document["footer"]:
        text = squash(run("pdftotext", str(as_pdf), "-"))
        check(re.search(r"第\d+页/共\d+页", text) is not None, f"{name}.docx: page fields did not come out as numbers")

# The embedded font is the shipped WOFF, converted table for table.
woff = TTFont(manifest["mainWoff"])
sfnt = TTFont(fixtures / manifest["mainSfnt"])
check(sorted(woff.keys()) == sorted(sfnt.keys()), "font: table lists differ")
for tag in woff.keys():
    if tag == "GlyphOrder":
        continue
    check(woff.reader[tag] == sfnt.reader[tag], f"font: table {tag} differs")

# Dossiers: every start page in the contents is the number printed on that material's first page.
for dossier in manifest["dossiers"]:
    pdf = fixtures / dossier["file"]
    qpdf_clean(pdf)
    fonts_embedded_whole(pdf)
    total = page_count(pdf)
    if "pages" in dossier:
        check(total == dossier["pages"], f"{pdf.name}: {total} pages, not {dossier['pages']}")
    data = json.loads(run("qpdf", "--json", str(pdf)))
    page_objects = [page["object"] for page in data["pages"]]
    marks = [(item["title"], page_objects.index(item["dest"][0])) for item in data["outlines"]]
    if "outline" in dossier:
        check(len(marks) == dossier["outline"], f"{pdf.name}: {len(marks)} outline entries, not {dossier['outline']}")
    front = marks[: len(marks) - len(dossier["titles"])]
    check([title for title, _ in front][:3] == ["封面", "案卷材料登记表", "卷内目录"], f"{pdf.name}: front matter marks {front}")
    contents_page = dict(front)["卷内目录"]
    contents_end = dict(front).get("办案小结", marks[len(front)][1] if len(marks) > len(front) else total)
    pictures_of(pdf, 1, contents_end, f"{pdf.stem}-front")
    rows = {}
    for page in range(contents_page + 1, contents_end + 1):
        for line in page_text(pdf, page).splitlines():
            match = re.match(r"^\s*(\d+)\s+(\S.*?)\s+(\d+)\s+(\d+)\s*$", line)
            if match:
                rows[match.group(2).strip()] = (int(match.group(3)), int(match.group(4)))
    for index, title in enumerate(dossier["titles"]):
        check(title in rows, f"{pdf.name}: {title} missing from the contents")
        if title not in rows:
            continue
        start, end = rows[title]
        check(marks[len(front) + index] == (title, start - 1), f"{pdf.name}: outline entry {marks[len(front) + index]} is not ({title}, {start - 1})")
        printed = squash(page_text(pdf, start))
        check(number_label(start, total) in printed, f"{pdf.name}: {title} starts on page {start}, which prints {printed[-20:]}")
        check(number_label(end, total) in squash(page_text(pdf, end)), f"{pdf.name}: {title} ends on page {end}, not printed so")
        reason = dossier["placeholders"].get(title)
        if reason:
            check(start == end and squash(reason) in printed, f"{pdf.name}: {title} is not a one-page placeholder")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"export fixtures: {len(manifest['documents'])} templates and {len(manifest['dossiers'])} dossiers checked")
