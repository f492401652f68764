import { expect, test } from 'vitest';
import { durationLabel } from './durations';

test.each([
  [90, '1 小时 30 分'],
  [120, '2 小时'],
  [125, '2 小时 5 分'],
  [45, '45 分钟'],
  [60, '1 小时'],
  [0, '0 分钟'],
  [-5, '0 分钟'],
  [null, '0 分钟'],
  [1441, '24 小时 1 分'],
])('duration of %j minutes: %s', (minutes, label) => {
  expect(durationLabel(minutes)).toBe(label);
});
