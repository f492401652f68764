import { expect, test, vi } from 'vitest';
import { newUuid } from './newUuid';

test('uses the page cryptographic generator when there is one', () => {
  vi.spyOn(crypto, 'randomUUID').mockReturnValue('0b7c1e4e-3f6b-4a55-9d0e-2a3c4b5d6e7f');
  expect(newUuid()).toBe('0b7c1e4e-3f6b-4a55-9d0e-2a3c4b5d6e7f');
});

test.each([
  ['the lowest', 0],
  ['the highest', 0.999999],
  ['a middle', 0.5],
])('without it, fills the version-4 pattern (%s random value)', (_name, value) => {
  vi.stubGlobal('crypto', {});
  vi.spyOn(Math, 'random').mockReturnValue(value);
  const id = newUuid();
  expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  expect(id[14]).toBe('4');
});

test('the fallback varies and keeps the variant digit among 8, 9, a, b', () => {
  vi.stubGlobal('crypto', {});
  const ids = new Set(Array.from({ length: 200 }, () => newUuid()));
  expect(ids.size).toBe(200);
  expect(new Set([...ids].map((id) => id[19]))).toEqual(new Set(['8', '9', 'a', 'b']));
});
