import { describe, expect, test } from 'vitest';
import { notesDraftAfter, readPreferences, withMemoryAdded, withMemoryRemoved } from './writingPreferences';

describe('memory items', () => {
  test('the same text added twice is kept twice, trimmed; deleting one leaves the other', () => {
    const once = withMemoryAdded(['少用被动句'], '  引用法条时附条文原文 ');
    const twice = withMemoryAdded(once, '引用法条时附条文原文');
    expect(twice).toEqual(['少用被动句', '引用法条时附条文原文', '引用法条时附条文原文']);
    expect(withMemoryRemoved(twice, 1)).toEqual(['少用被动句', '引用法条时附条文原文']);
    expect(withMemoryRemoved(twice, 0)).toEqual(['引用法条时附条文原文', '引用法条时附条文原文']);
    expect(withMemoryRemoved(twice, 9)).toEqual(twice);
  });
});

describe('the style notes being typed when the saved ones change', () => {
  test.each([
    ['untouched notes follow the new saved ones', '旧备注', '旧备注', '新备注', '新备注'],
    ['typed notes survive a save of something else', '正在写的', '旧备注', '旧备注', '正在写的'],
    ['typed notes survive another device changing them', '正在写的', '旧备注', '别处的', '正在写的'],
    ['emptied notes are kept empty', '', '旧备注', '旧备注', ''],
  ])('%s', (_name, draft, previous, next, expected) => {
    expect(notesDraftAfter(draft, previous, next)).toBe(expected);
  });
});

test('an answer with missing or unknown keys reads with the defaults', () => {
  expect(readPreferences({ version: 3, writingStyle: { tone: 'loud', notes: 7 }, notes: ['a', 2, 'a'] })).toEqual({
    version: 3,
    writingStyle: { tone: 'normal', length: 'normal', notes: '' },
    notes: ['a', 'a'],
  });
});
