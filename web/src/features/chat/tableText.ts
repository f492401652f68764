/** A table as tab-separated lines, each cell's text trimmed with tabs and line breaks as one space. */
export function tableAsTsv(table: HTMLTableElement): string {
  return Array.from(table.rows)
    .map((row) => Array.from(row.cells).map((cell) => (cell.textContent ?? '').trim().replace(/[\t\r\n]+/g, ' ')).join('\t'))
    .join('\n');
}
