import { describe, expect, test } from 'vitest';
import type { UpdateState } from '../features/update/updateStore';
import { avatarLetter, caseBadge, updateButtonTexts } from './Rail';

test.each([
  [0, null],
  [1, '1'],
  [99, '99'],
  [100, '99+'],
  [120, '99+'],
])('%i cases show the badge %j', (count, badge) => {
  expect(caseBadge(count)).toBe(badge);
});

test.each([
  ['张明', 'zhang@example.cn', '张'],
  [null, 'zhang@example.cn', 'Z'],
  ['  li ', null, 'L'],
  [null, null, '维'],
  ['  ', '  ', '维'],
  ['😀笑', null, '😀'],
])('the avatar of %j / %j is %j', (name, email, letter) => {
  expect(avatarLetter(name, email)).toBe(letter);
});

describe('the update button', () => {
  const state = (fields: Partial<UpdateState>): UpdateState => ({
    phase: 'available', version: '0.1.3', notes: null, downloaded: 0, total: null, error: null, checkedAt: null, ...fields,
  });
  test.each([
    [state({}), '更新', '更新到 v0.1.3 并重新打开'],
    [state({ phase: 'ready' }), '更新', '更新到 v0.1.3 并重新打开'],
    [state({ phase: 'downloading' }), '下载中', '正在下载 v0.1.3'],
    [state({ phase: 'downloading', downloaded: 333, total: 1000 }), '33%', '正在下载 v0.1.3 · 33%'],
    [state({ phase: 'downloading', downloaded: 1500, total: 1000 }), '100%', '正在下载 v0.1.3 · 100%'],
  ])('%#: %s', (given, label, tooltip) => {
    expect(updateButtonTexts(given)).toEqual({ label, tooltip });
  });
});
