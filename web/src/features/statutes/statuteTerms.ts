/** The parts of a query worth highlighting: split at blanks and punctuation, two characters or more, first of repeats. */
export function searchTerms(query: string): string[] {
  const terms: string[] = [];
  for (const part of query.split(/[\s,，。；;、.]+/)) {
    const term = part.trim();
    if ([...term].length >= 2 && !terms.includes(term)) terms.push(term);
  }
  return terms;
}

export interface TextPiece {
  text: string;
  hit: boolean;
}

/** The text cut into pieces, each term a piece of its own; earlier terms win over later ones that overlap them. */
export function highlightPieces(text: string, terms: readonly string[]): TextPiece[] {
  let pieces = [text];
  for (const term of terms) {
    pieces = pieces.flatMap((piece) => {
      if (terms.includes(piece)) return [piece];
      const parts = piece.split(term);
      return parts.flatMap((part, i) => (i === 0 ? [part] : [term, part])).filter((part) => part !== '');
    });
  }
  return pieces.map((piece) => ({ text: piece, hit: terms.includes(piece) }));
}

/** "发布 2021年1月1日" without leading zeros, "发布日期未知" without a date. */
export function publicationText(date: string | null | undefined): string {
  if (!date) return '发布日期未知';
  const parts = date.slice(0, 10).split('-');
  if (parts.length === 3) return `发布 ${parts[0]}年${Number(parts[1])}月${Number(parts[2])}日`;
  return `发布 ${date}`;
}
