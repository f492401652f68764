import { describe, expect, test } from 'vitest';
import { parseTaskEntry, type TaskEntry } from './taskEntry';

const now = new Date(2026, 6, 15, 9, 30);

describe('parseTaskEntry', () => {
  test.each<[string, TaskEntry]>([
    ['记得下周一前提交证据，备注：带原件', { title: '提交证据', dueAt: '2026-07-20', kind: 'deadline', note: '带原件' }],
    ['3天内帮我准备答辩状', { title: '准备答辩状', dueAt: '2026-07-18', kind: 'deadline', note: '' }],
    ['提醒我给当事人回电话；注意带上合同', { title: '给当事人回电话', dueAt: null, kind: 'checklist', note: '带上合同' }],
    ['请复印材料，另外，找书记员', { title: '复印材料', dueAt: null, kind: 'checklist', note: '找书记员' }],
    // Nothing left after the request words: the whole input is the title.
    ['记得要明天', { title: '记得要明天', dueAt: '2026-07-16', kind: 'deadline', note: '' }],
    ['  阅卷  ', { title: '阅卷', dueAt: null, kind: 'checklist', note: '' }],
  ])('%s', (text, entry) => {
    expect(parseTaskEntry(text, now)).toEqual(entry);
  });
});
