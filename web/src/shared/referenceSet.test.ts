import { expect, test } from 'vitest';
import { createReferenceSet, MAX_REFERENCES } from './referenceSet';

const item = (n: number) => ({ fileId: `f-${n}`, title: `材料${n}`, category: '证据' });

test('ten references at most: an 11th is refused, a present one toggles out, a duplicate changes nothing', () => {
  const set = createReferenceSet();
  for (let n = 1; n <= MAX_REFERENCES; n += 1) expect(set.toggle(item(n))).toBe(true);
  expect(set.toggle(item(11))).toBe(false);
  expect(set.items.get().map((i) => i.fileId)).not.toContain('f-11');
  expect(set.add(item(3))).toBe(true);
  expect(set.items.get()).toHaveLength(10);
  expect(set.toggle(item(3))).toBe(true);
  expect(set.has('f-3')).toBe(false);
  expect(set.toggle(item(11))).toBe(true);
  expect(set.items.get().at(-1)?.fileId).toBe('f-11');
  set.clear();
  expect(set.items.get()).toEqual([]);
});
