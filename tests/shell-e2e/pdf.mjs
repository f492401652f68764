// One-page PDFs whose text is a real text layer, written by hand: small enough to read, and valid enough
// for pdftotext and the stand-in's text extraction.

const escape = (text) => text.replace(/[\\()]/g, (c) => `\\${c}`);

function pdfOf(objects) {
  let body = '%PDF-1.4\n';
  const offsets = [];
  objects.forEach((object, i) => {
    offsets.push(Buffer.byteLength(body, 'latin1'));
    body += `${i + 1} 0 obj\n${object}\nendobj\n`;
  });
  const xref = Buffer.byteLength(body, 'latin1');
  body += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) body += `${String(offset).padStart(10, '0')} 00000 n \n`;
  body += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(body, 'latin1');
}

const stream = (content) => `<< /Length ${Buffer.byteLength(content, 'latin1')} >>\nstream\n${content}\nendstream`;
const page = (font) => [
  '<< /Type /Catalog /Pages 2 0 R >>',
  '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
  '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>',
  font,
];

/** ASCII lines in Helvetica. */
export function textPdf(lines) {
  const content = ['BT', '/F1 24 Tf', '72 720 Td', '28 TL', ...lines.map((line) => `(${escape(line)}) '`), 'ET'].join('\n');
  return pdfOf([...page('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>'), stream(content)]);
}

const hex4 = (code) => code.toString(16).toUpperCase().padStart(4, '0');

/**
 * Chinese lines (characters of the basic plane) in a font the file does not carry: each character is drawn
 * as the glyph id of its code point, and the font's ToUnicode map gives the text back to an extractor.
 */
export function chineseTextPdf(lines) {
  const codes = [...new Set(lines.flatMap((line) => [...line].map((c) => c.codePointAt(0))))].sort((a, b) => a - b);
  if (codes.some((code) => code > 0xffff)) throw new Error('only characters of the basic plane');
  const cmap = [
    '/CIDInit /ProcSet findresource begin',
    '12 dict begin',
    'begincmap',
    '/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def',
    '/CMapName /Adobe-Identity-UCS def',
    '/CMapType 2 def',
    '1 begincodespacerange',
    '<0000> <FFFF>',
    'endcodespacerange',
  ];
  // At most 100 entries to a block.
  for (let i = 0; i < codes.length; i += 100) {
    const block = codes.slice(i, i + 100);
    cmap.push(`${block.length} beginbfchar`, ...block.map((code) => `<${hex4(code)}> <${hex4(code)}>`), 'endbfchar');
  }
  cmap.push('endcmap', 'CMapName currentdict /CMap defineresource pop', 'end', 'end');
  const shown = lines.map((line) => `<${[...line].map((c) => hex4(c.codePointAt(0))).join('')}> '`);
  const content = ['BT', '/F1 20 Tf', '72 720 Td', '30 TL', ...shown, 'ET'].join('\n');
  return pdfOf([
    ...page('<< /Type /Font /Subtype /Type0 /BaseFont /CaseText /Encoding /Identity-H /DescendantFonts [6 0 R] /ToUnicode 7 0 R >>'),
    stream(content),
    '<< /Type /Font /Subtype /CIDFontType2 /BaseFont /CaseText /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 8 0 R /DW 1000 /CIDToGIDMap /Identity >>',
    stream(cmap.join('\n')),
    '<< /Type /FontDescriptor /FontName /CaseText /Flags 4 /FontBBox [0 -120 1000 880] /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >>',
  ]);
}
