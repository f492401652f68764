import { describe, expect, test } from 'vitest';
import { applyDecisions, changeCount, diffLines, type Hunk } from './index';

const eq = (...lines: string[]): Hunk => ({ kind: 'equal', lines });
const ch = (removed: string[], added: string[]): Hunk => ({ kind: 'change', removed, added });

// A small deterministic generator, so that a failing case can be replayed from its seed.
function random(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

function randomLines(next: () => number, count: number, alphabet: number): string[] {
  return Array.from({ length: count }, () => String.fromCharCode(65 + Math.floor(next() * alphabet)));
}

// The longest common subsequence by the plain recursion's table, to check the diff keeps as many lines.
function lcsLength(a: string[], b: string[]): number {
  const rows = Array.from({ length: a.length + 1 }, () => new Array<number>(b.length + 1).fill(0));
  for (let i = a.length - 1; i >= 0; i--)
    for (let j = b.length - 1; j >= 0; j--)
      rows[i][j] = a[i] === b[j] ? rows[i + 1][j + 1] + 1 : Math.max(rows[i + 1][j], rows[i][j + 1]);
  return rows[0][0];
}

describe('diffLines', () => {
  test.each<[string, string[], string[], Hunk[]]>([
    ['one line replaced', ['A', 'B', 'C'], ['A', 'X', 'C'], [eq('A'), ch(['B'], ['X']), eq('C')]],
    ['a swap takes the removal first', ['A', 'B'], ['B', 'A'], [ch(['A'], []), eq('B'), ch([], ['A'])]],
    ['from nothing', [], ['甲', '乙'], [ch([], ['甲', '乙'])]],
    ['to nothing', ['甲', '乙'], [], [ch(['甲', '乙'], [])]],
    ['both empty', [], [], []],
    ['identical', ['A', '', 'B'], ['A', '', 'B'], [eq('A', '', 'B')]],
    ['adjacent removals and additions form one change', ['A', 'B', 'C', 'D'], ['A', 'X', 'Y', 'D'], [eq('A'), ch(['B', 'C'], ['X', 'Y']), eq('D')]],
    ['lines compare exactly', ['a ', 'b'], ['a', 'b'], [ch(['a '], ['a']), eq('b')]],
  ])('%s', (_name, a, b, hunks) => {
    expect(diffLines(a, b)).toEqual(hunks);
  });

  test('above 4,000,000 cells everything is one change, shared lines included; at the limit the diff is normal', () => {
    const old = Array.from({ length: 2000 }, (_, i) => `第${i}行`);
    const longer = [...old, '追加'];
    expect(diffLines(longer, old)).toEqual([ch(longer, old)]);

    const edited = old.map((line, i) => (i === 1000 ? '改写' : line));
    const hunks = diffLines(old, edited);
    expect(hunks).toHaveLength(3);
    expect(hunks[1]).toEqual(ch(['第1000行'], ['改写']));
  });

  test.each(Array.from({ length: 40 }, (_, seed) => seed))('random texts (seed %i): hunks alternate and keep a longest common subsequence', (seed) => {
    const next = random(seed);
    const a = randomLines(next, Math.floor(next() * 30), 4);
    const b = randomLines(next, Math.floor(next() * 30), 4);
    const hunks = diffLines(a, b);
    for (let k = 1; k < hunks.length; k++) expect(hunks[k].kind).not.toBe(hunks[k - 1].kind);
    for (const hunk of hunks) {
      if (hunk.kind === 'equal') expect(hunk.lines.length).toBeGreaterThan(0);
      else expect(hunk.removed.length + hunk.added.length).toBeGreaterThan(0);
    }
    const kept = hunks.reduce((sum, h) => sum + (h.kind === 'equal' ? h.lines.length : 0), 0);
    expect(kept).toBe(lcsLength(a, b));
  });
});

describe('applyDecisions', () => {
  test.each(Array.from({ length: 40 }, (_, seed) => seed))('random texts (seed %i): all accepted gives the new text, all rejected the old', (seed) => {
    const next = random(1000 + seed);
    const a = randomLines(next, Math.floor(next() * 25), 5);
    const b = randomLines(next, Math.floor(next() * 25), 5);
    const hunks = diffLines(a, b);
    const changes = changeCount(hunks);
    expect(applyDecisions(hunks, new Array<boolean>(changes).fill(true))).toEqual(b);
    expect(applyDecisions(hunks, [])).toEqual(b);
    expect(applyDecisions(hunks, new Array<boolean>(changes).fill(false))).toEqual(a);
  });

  test.each<[string, boolean[], string[]]>([
    ['only the first change taken back', [false, true], ['A', 'B', 'C', 'Y', 'E']],
    ['only the second change taken back', [true, false], ['A', 'X', 'C', 'D', 'E']],
    ['a missing decision counts as taken', [false], ['A', 'B', 'C', 'Y', 'E']],
  ])('%s', (_name, decisions, expected) => {
    const hunks = diffLines(['A', 'B', 'C', 'D', 'E'], ['A', 'X', 'C', 'Y', 'E']);
    expect(changeCount(hunks)).toBe(2);
    expect(applyDecisions(hunks, decisions)).toEqual(expected);
  });

  test('a change larger than the call stack allows to spread is rebuilt whole', () => {
    const old = Array.from({ length: 300_000 }, (_, i) => String(i));
    expect(applyDecisions([ch(old, ['新'])], [false])).toHaveLength(300_000);
  });
});
