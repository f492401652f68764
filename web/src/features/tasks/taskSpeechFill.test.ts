import { expect, test } from 'vitest';
import { taskSpeechFill } from './taskSpeechFill';

const TODAY = new Date(2026, 2, 10, 9, 0); // a Tuesday

test.each([
  ['标题是复印卷宗，类型清单', { title: '复印卷宗', kind: 'checklist' }],
  ['标题提交补充证据，截止日2026年3月20日，备注带原件', { title: '提交补充证据', kind: 'deadline', dueAt: '2026-03-20', note: '带原件' }],
  ['记得3月15日前提交证据，备注：带原件', { title: '提交证据', kind: 'deadline', dueAt: '2026-03-15', note: '带原件' }],
  ['整理证据目录', { title: '整理证据目录', kind: 'checklist' }],
  ['截止日明天', { kind: 'deadline', dueAt: '2026-03-11' }],
  ['', {}],
])('%j', (text, fill) => {
  expect(taskSpeechFill(text, TODAY)).toEqual(fill);
});
