import { expect, test } from 'vitest';
import { filterMaterials, withoutTrailingAt } from './materialPicker';

const materials = [
  { fileId: 'f1', title: '借条.pdf', category: '证据' },
  { fileId: 'f2', title: 'Bank Statement.PDF', category: '证据' },
  { fileId: 'f3', title: '起诉状', category: '诉讼文书' },
];

test.each([
  ['', ['f1', 'f2', 'f3']],
  ['  ', ['f1', 'f2', 'f3']],
  ['借条', ['f1']],
  ['bank', ['f2']],
  ['pdf', ['f1', 'f2']],
  ['证据', ['f1', 'f2']],
  ['文书', ['f3']],
  [' 起诉 ', ['f3']],
  ['判决', []],
])('searching %j finds %j by title or category, case-insensitively', (query, ids) => {
  expect(filterMaterials(materials, query).map((m) => m.fileId)).toEqual(ids);
});

test.each([
  ['看看@', '看看'],
  ['看看@@', '看看@'],
  ['a@b', 'a@b'],
  ['', ''],
])('picking takes one trailing "@" from %j', (text, after) => {
  expect(withoutTrailingAt(text)).toBe(after);
});
