import { expect, test } from 'vitest';
import { workRecordSpeechFill } from './workRecordSpeechFill';

const today = new Date(2026, 2, 5);

test.each([
  ['time spent in one sentence', '今天开庭2小时', { kind: 'work_log', date: '2026-03-05', minutes: '120', description: '开庭' }],
  ['an expense in one sentence', '打车花了86块', { kind: 'expense', date: '2026-03-05', amount: '86', description: '打车' }],
  ['labelled kind, amount in words and description', '类型收费，金额三千，说明第一期代理费', { kind: 'fee', amount: '3000', description: '第一期代理费' }],
  ['a labelled duration read as minutes', '时长两小时，事项阅卷', { minutes: '120', description: '阅卷' }],
  ['a labelled bare number', '工时90', { minutes: '90' }],
  ['a labelled relative date', '日期昨天，类型支出，金额120元，备注复印费', { kind: 'expense', date: '2026-03-04', amount: '120', description: '复印费' }],
])('%s', (_name, text, fill) => {
  expect(workRecordSpeechFill(text, today)).toEqual(fill);
});

test('labels with nothing readable after them fill nothing', () => {
  expect(workRecordSpeechFill('金额多少，时长不清楚', today)).toEqual({});
});
