import { describe, expect, test } from 'vitest';
import type { Task } from '../../shared/tasks';
import type { ProcedureTrack } from '../../shared/tracks';
import { explainTask } from './explanationLines';

const track: ProcedureTrack = {
  caseType: 'civil',
  role: 'plaintiff',
  name: '民事',
  version: '1',
  initialStage: 'prelitigation',
  stages: [],
  events: [
    { code: 'judgment_served', name: '一审判决送达' },
    { code: 'appeal_filed', name: '提起上诉' },
    { code: 'evidence_notice_served', name: '举证通知送达', payloadSchema: { properties: { evidenceDays: { type: 'integer' } } } },
    { code: 'jurisdiction_objection', name: '提出管辖权异议' },
    { code: 'jurisdiction_ruled', name: '管辖权异议裁定' },
  ],
};

const source = { eventCode: 'judgment_served', occurredAt: '2026-03-05' };

function task(fields: Partial<Task> = {}): Task {
  return { id: 't1', kind: 'deadline', origin: 'rule', title: '上诉期限届满', dueAt: '2026-03-20', status: 'pending', ...fields };
}

describe('how the deadline came about', () => {
  test.each([
    ['days after the event', { type: 'daysAfterEvent', days: 15 }, '自该日起算 15 天，届满日 3月20日'],
    ['months', { type: 'monthsAfterEvent', months: 6 }, '自该日起算 6 个月，届满日 3月20日'],
    ['years', { type: 'yearsAfterEvent', years: 2 }, '自该日起算 2 年，届满日 3月20日'],
    ['a payload date', { type: 'fromPayload', dateField: 'deadline' }, '以事件里填写的日期为准，届满日 3月20日'],
    ['a payload day count', { type: 'fromPayload', daysField: 'evidenceDays' }, '按事件里填写的天数（evidenceDays）起算，届满日 3月20日'],
    ['a payload day count without its key', { type: 'fromPayload' }, '按事件里填写的天数（天数）起算，届满日 3月20日'],
  ])('%s', (_case, due, line) => {
    const { steps } = explainTask(task({ trace: { sourceEvent: source, due, dueAt: '2026-03-20' } }), track);
    expect(steps).toEqual(['起算事件：「一审判决送达」，发生于 3月5日', line]);
  });

  test('the day count is named by the source event field label', () => {
    const trace = { sourceEvent: { eventCode: 'evidence_notice_served', occurredAt: '2026-03-05' }, due: { type: 'fromPayload', daysField: 'evidenceDays' }, dueAt: '2026-03-20' };
    expect(explainTask(task({ trace }), track).steps[1]).toBe('按事件里填写的天数（举证天数）起算，届满日 3月20日');
  });

  test.each([
    ['a holiday', { date: '2026-03-23', fallback: true }, '届满日遇节假日，顺延至 3月23日'],
    ['a stated reason', { date: '2026-03-23', fallback: false, reason: '届满日为周日' }, '届满日为周日，实际到期 3月23日'],
    ['no reason', { date: '2026-03-23' }, '按规则调整，实际到期 3月23日'],
  ])('a deferral for %s', (_case, deferral, line) => {
    const trace = { sourceEvent: source, due: { type: 'daysAfterEvent', days: 15 }, dueAt: '2026-03-20', deferral };
    expect(explainTask(task({ trace }), track).steps[2]).toBe(line);
  });

  test('a deferral to the same day says nothing more', () => {
    const trace = { sourceEvent: source, due: { type: 'daysAfterEvent', days: 15 }, dueAt: '2026-03-20', deferral: { date: '2026-03-20', fallback: false } };
    expect(explainTask(task({ trace }), track).steps).toHaveLength(2);
  });

  test('suspensions, resumed or not, and the cancellation', () => {
    const trace = {
      sourceEvent: source,
      due: { type: 'daysAfterEvent', days: 15 },
      dueAt: '2026-03-20',
      suspensions: [
        {
          suspendedBy: { eventCode: 'jurisdiction_objection', occurredAt: '2026-03-08' },
          resumedBy: { eventCode: 'jurisdiction_ruled', occurredAt: '2026-03-18' },
          days: 10,
        },
        { suspendedBy: { eventCode: 'jurisdiction_objection', occurredAt: '2026-04-01' }, days: 3 },
      ],
      cancellation: { cancelledBy: { eventCode: 'appeal_filed', occurredAt: 'soon' } },
    };
    expect(explainTask(task({ trace }), track).steps.slice(2)).toEqual([
      '因「提出管辖权异议」（3月8日）暂停计算 10 天，「管辖权异议裁定」（3月18日）后恢复',
      '因「提出管辖权异议」（4月1日）暂停计算 3 天，尚未恢复',
      '因「提起上诉」（soon）这条期限已取消',
    ]);
  });

  test.each([
    ['a rule task', { origin: 'rule', dueAt: null }, ['服务端没有留下这条期限的推导记录', '没有设定期限']],
    ['a manual task', { origin: 'manual', dueAt: '2026-04-02' }, ['这是手动添加的任务，没有规则推导过程', '到期 4月2日']],
    ['a task with a raw due text', { origin: 'manual', dueAt: '下周' }, ['这是手动添加的任务，没有规则推导过程', '到期 下周']],
  ])('without a trace: %s', (_case, fields, steps) => {
    const explanation = explainTask(task(fields as Partial<Task>), track);
    expect(explanation.steps).toEqual(steps);
    expect(explanation.basis).toEqual([]);
  });
});

test('the legal basis, one entry each', () => {
  const trace = {
    sourceEvent: source,
    due: { type: 'daysAfterEvent', days: 15 },
    dueAt: '2026-03-20',
    basis: [{ law: '中华人民共和国民事诉讼法', article: '第一百七十一条', quote: '当事人不服地方人民法院第一审判决的，有权在判决书送达之日起十五日内向上一级人民法院提起上诉。' }, { law: '民法典', article: '第二百零一条' }],
  };
  expect(explainTask(task({ trace }), track).basis).toEqual([
    { title: '《中华人民共和国民事诉讼法》第一百七十一条', quote: '当事人不服地方人民法院第一审判决的，有权在判决书送达之日起十五日内向上一级人民法院提起上诉。' },
    { title: '《民法典》第二百零一条', quote: null },
  ]);
});

describe('where it stands', () => {
  test.each([
    ['a plain pending task', {}, ['当前：待办理', '没有设置提醒']],
    [
      'suspended, rolled over a holiday, with reminders and a note',
      { status: 'done', suspended: true, holidayFallback: true, reminderOffsets: [3, 15, 7], note: '已邮寄' },
      ['当前：已办理', '期限正处于暂停中，暂不计算', '届满日遇节假日已按规则顺延', '提前 15 / 7 / 3 天提醒', '备注：已邮寄'],
    ],
    ['empty reminders', { status: 'cancelled', reminderOffsets: [] }, ['当前：已取消', '没有设置提醒']],
  ])('%s', (_case, fields, lines) => {
    expect(explainTask(task(fields as Partial<Task>), track).status).toEqual(lines);
  });
});
