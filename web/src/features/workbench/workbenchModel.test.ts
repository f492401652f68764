import { describe, expect, test } from 'vitest';
import type { Task } from '../../shared/tasks';
import {
  dueBadge,
  dueLabel,
  greeting,
  greetingLine,
  dateLine,
  displayName,
  headline,
  money,
  parseReportSections,
  reportChips,
  reportSummary,
  taskSets,
} from './workbenchModel';

const TODAY = new Date(2026, 2, 5, 9, 30);
const day = (offset: number) => {
  const d = new Date(2026, 2, 5 + offset);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};
let serial = 0;
const task = (title: string, offset: number | null, matterId = 'm1'): Task => ({
  id: `t${++serial}`,
  title,
  matterId,
  status: 'pending',
  kind: 'deadline',
  dueAt: offset === null ? null : day(offset),
});

describe('greeting', () => {
  test.each([
    [4, 59, '夜深了'],
    [5, 0, '早上好'],
    [11, 59, '早上好'],
    [12, 0, '下午好'],
    [17, 59, '下午好'],
    [18, 0, '晚上好'],
  ])('at %i:%i', (hour, minute, text) => {
    expect(greeting(new Date(2026, 2, 5, hour, minute).getHours())).toBe(text);
  });

  test('the name comes from the profile, else the e-mail; the date line names the weekday', () => {
    expect(displayName('  王律师 ', 'w@x.cn')).toBe('王律师');
    expect(displayName('  ', 'wang.li@firm.cn')).toBe('wang.li');
    expect(greetingLine(TODAY, '')).toBe('早上好');
    expect(greetingLine(TODAY, '王律师')).toBe('早上好，王律师');
    expect(dateLine(TODAY)).toBe('3月5日 星期四');
  });
});

describe('headline', () => {
  const title = (t: Task) => (t.matterId === 'm9' ? '张三诉李四借款案' : '案件');
  test.each([
    ['a hearing due today', [task('开庭', 0, 'm9'), task('提交证据', 0)], '今天开庭 · 张三诉李四借款案'],
    ['a hearing due tomorrow', [task('庭前会议', 1, 'm9')], '明天开庭 · 张三诉李四借款案'],
    ['a hearing in 60 days', [task('第二次开庭', 60, 'm9')], '距开庭 60 天 · 张三诉李四借款案'],
    ['a hearing in 61 days is ignored', [task('第二次开庭', 61, 'm9')], '今天没有到期的待办'],
    ['a task due today', [task('第二次开庭', 61, 'm9'), task('提交证据', 0)], '「提交证据」今天截止'],
    ['nothing due', [task('提交证据', 3)], '今天没有到期的待办'],
  ])('%s', (_name, tasks, text) => {
    expect(headline(taskSets(tasks, TODAY), TODAY, title)).toBe(text);
  });
});

describe('due labels and badges', () => {
  test.each([
    [null, '无期限', '待确认', 'ghost'],
    [-3, '已逾期 3 天', '逾期', 'bad'],
    [0, '今天截止', '今天', 'bad'],
    [1, '明天截止', '明天', 'warn'],
    [5, '3月10日 截止', '还剩 5 天', 'default'],
  ])('due in %s days', (offset, label, badge, variant) => {
    const t = task('x', offset);
    expect(dueLabel(t, TODAY)).toBe(label);
    expect(dueBadge(t, TODAY)).toEqual({ label: badge, variant });
  });
});

test('task sets: 7 today and 8 in the week give 5 + 5 rows, a count of 12 and 15 within a week', () => {
  const tasks = [
    ...Array.from({ length: 7 }, (_, i) => task(`今天 ${i}`, 0)),
    ...Array.from({ length: 8 }, (_, i) => task(`本周 ${i}`, 1 + (i % 7))),
    task('逾期', -2),
    task('下个月', 30),
    task('无期限', null),
  ];
  const sets = taskSets(tasks, TODAY);
  expect(sets.today.slice(0, 5)).toHaveLength(5);
  expect(sets.upcoming).toHaveLength(5);
  expect(sets.upcoming.every((t) => t.title?.startsWith('本周'))).toBe(true);
  expect(sets.today.length + sets.upcoming.length).toBe(12);
  expect(sets.withinWeek).toHaveLength(15);
  expect(sets.overdue.map((t) => t.title)).toEqual(['逾期']);
});

describe('daily report', () => {
  const counts = { today: 2, tomorrow: 0, overdue: 1, reminders: 0, materials: 3, documents: 1 };
  test.each([
    ['2026-03-05 办案日报：今日 2 项到期', '今日 2 项到期'],
    ['办案日报: 今日 2 项到期', '今日 2 项到期'],
    ['2026-03-05 办案日报', '今日 2 项到期，逾期 1 项'],
    ['', '今日 2 项到期，逾期 1 项'],
  ])('summary of %j', (title, summary) => {
    expect(reportSummary({ title, counts })).toBe(summary);
  });

  test('chips for the counts above 0, in order, today and overdue marked', () => {
    expect(reportChips(counts)).toEqual([
      { text: '今日到期 2', danger: true },
      { text: '逾期未办 1', danger: true },
      { text: '新增材料 3', danger: false },
      { text: '在写文书 1', danger: false },
    ]);
  });

  test('sections: dashes removed, 无 and empty sections dropped, tags labelled, kept or dropped', () => {
    const text = [
      '说明行不属于任何一节',
      '【今日到期】',
      '- 提交答辩状（pending）',
      '',
      '【明日到期】',
      '- 无',
      '【新增材料】',
      '-   营业执照.png（completed）',
      '【在写文书】',
      '- 起诉状（reviewing）',
      '- 证据清单（x1）',
      '- 代理词(待补充)',
      '- 授权委托书',
      '【今日提醒】',
    ].join('\n');
    expect(parseReportSections(text)).toEqual([
      { title: '今日到期', kind: 'schedule', items: [{ name: '提交答辩状', tag: '待办理' }] },
      { title: '新增材料', kind: 'material', items: [{ name: '营业执照.png', tag: '已解析' }] },
      {
        title: '在写文书',
        kind: 'document',
        items: [
          { name: '起诉状', tag: '审核中' },
          { name: '证据清单', tag: null },
          { name: '代理词', tag: '待补充' },
          { name: '授权委托书', tag: null },
        ],
      },
    ]);
  });
});

describe('money', () => {
  test.each([
    [5000, '¥5,000'],
    [1234.5, '¥1,234.5'],
    [0.125, '¥0.13'],
    [0, '¥0'],
  ])('money %d', (amount, text) => {
    expect(money(amount)).toBe(text);
  });
});
