import { expect, test } from 'vitest';
import { sizeText } from './sizeText';

test.each([
  [Number.NaN, '—'],
  [-1, '—'],
  [Number.POSITIVE_INFINITY, '—'],
  [0, '0 B'],
  [1023, '1023 B'],
  [1024, '1 KB'],
  [696_320, '680 KB'],
  [1024 * 1024, '1.0 MB'],
  [1536 * 1024, '1.5 MB'],
  [37_748_736, '36.0 MB'],
  [1024 ** 3 - 1, '1024.0 MB'],
  [1024 ** 3, '1.00 GB'],
  [1.5 * 1024 ** 3, '1.50 GB'],
  [3 * 1024 ** 3, '3.00 GB'],
])('size %d reads %s', (bytes, text) => {
  expect(sizeText(bytes)).toBe(text);
});
