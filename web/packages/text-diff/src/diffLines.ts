import type { ChangeHunk, EqualHunk, Hunk } from './hunks';

/** Above this many cells the table is not built: the whole old text is one change into the whole new one. */
export const MAX_CELLS = 4_000_000;

/**
 * Longest-common-subsequence line diff of `a` (old) into `b` (new), lines compared as exact texts.
 * Where removing a[i] or adding b[j] keeps the same common length, the removal comes first.
 */
export function diffLines(a: readonly string[], b: readonly string[]): Hunk[] {
  const n = a.length;
  const m = b.length;
  if (n === 0 && m === 0) return [];
  if (n * m > MAX_CELLS) return [{ kind: 'change', removed: [...a], added: [...b] }];

  // Lines become small numbers first, so that the n × m comparisons below compare numbers, not texts.
  const ids = new Map<string, number>();
  const idsOf = (lines: readonly string[]) => {
    const out = new Int32Array(lines.length);
    for (let k = 0; k < lines.length; k++) {
      let id = ids.get(lines[k]);
      if (id === undefined) ids.set(lines[k], (id = ids.size));
      out[k] = id;
    }
    return out;
  };
  const ai = idsOf(a);
  const bi = idsOf(b);

  // Suffix table L[i][j] = LCS length of a[i..] and b[j..], flat, row stride m + 1; last row and column stay 0.
  const stride = m + 1;
  const table = new Uint32Array((n + 1) * stride);
  for (let i = n - 1; i >= 0; i--) {
    const row = i * stride;
    const below = row + stride;
    const line = ai[i];
    for (let j = m - 1; j >= 0; j--) {
      if (line === bi[j]) {
        table[row + j] = table[below + j + 1] + 1;
      } else {
        const down = table[below + j];
        const right = table[row + j + 1];
        table[row + j] = down >= right ? down : right;
      }
    }
  }

  const hunks: Hunk[] = [];
  let equal: EqualHunk | null = null;
  let change: ChangeHunk | null = null;
  const keep = (line: string) => {
    change = null;
    if (!equal) hunks.push((equal = { kind: 'equal', lines: [] }));
    equal.lines.push(line);
  };
  const openChange = (): ChangeHunk => {
    equal = null;
    if (!change) hunks.push((change = { kind: 'change', removed: [], added: [] }));
    return change;
  };

  let i = 0;
  let j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && ai[i] === bi[j]) {
      keep(a[i]);
      i += 1;
      j += 1;
    } else if (j === m || (i < n && table[(i + 1) * stride + j] >= table[i * stride + j + 1])) {
      openChange().removed.push(a[i]);
      i += 1;
    } else {
      openChange().added.push(b[j]);
      j += 1;
    }
  }
  return hunks;
}
