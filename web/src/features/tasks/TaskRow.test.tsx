import { describe, expect, test, vi } from 'vitest';
import { fireEvent, screen } from '@testing-library/react';
import type { Task } from '../../shared/tasks';
import { renderInApp } from '../../testing/render';
import { PreservationAlertBar, preservationAlertIntent } from './PreservationAlertBar';
import { TaskRow, type TaskRowHandlers } from './TaskRow';

const TODAY = new Date(2026, 2, 10, 15, 30);
const task = (fields: Partial<Task> = {}): Task => ({
  id: 't',
  matterId: 'm-1',
  kind: 'deadline',
  origin: 'manual',
  title: '提交证据',
  status: 'pending',
  dueAt: '2026-03-20',
  ...fields,
});

function handlers(): Required<TaskRowHandlers> {
  return { onEdit: vi.fn(), onDelete: vi.fn(), onMarkSubmitted: vi.fn(), onRenew: vi.fn(), onExplain: vi.fn(), onStatus: vi.fn() };
}

function showRow(given: Task, props: { busy?: boolean; reminderText?: string } = {}, on: TaskRowHandlers = handlers()) {
  const { container } = renderInApp(<TaskRow task={given} today={TODAY} {...props} {...on} />);
  const row = container.querySelector('.ledger-row') as HTMLElement;
  return { row, buttons: () => [...row.querySelectorAll('button')].map((b) => b.textContent) };
}

describe('the task row', () => {
  test.each([
    ['due today', { dueAt: '2026-03-10' }, '3月10日 · 今天到期 · 待办理', 'urgent'],
    ['undated', { dueAt: null }, '日期待定 · 待确认 · 待办理', undefined],
    ['overdue and suspended', { dueAt: '2026-03-08', suspended: true }, '3月8日 · 已逾期 2 天 · 待办理 · 已中止', 'overdue'],
    ['far off', { dueAt: '2026-03-20' }, '3月20日 · 还剩 10 天 · 待办理', undefined],
    ['settled', { dueAt: '2026-03-08', status: 'done' }, '3月8日 · 已办理', undefined],
  ])('%s', (_name, fields, line, tone) => {
    const { row } = showRow(task(fields));
    expect(row.textContent).toContain(line);
    expect(row.querySelector('[data-tone]')?.getAttribute('data-tone')).toBe(tone);
  });

  test('a manual pending preservation deadline offers every action in order, named by its title', () => {
    const on = handlers();
    const { buttons } = showRow(task({ title: '【保全】冻结' }), { reminderText: '3月15日 09:00 提醒' }, on);
    expect(buttons()).toEqual(['编辑', '删除', '已提交续行申请', '确认已续行', '解释', '办理', '忽略']);
    expect(screen.getByText('手动 · 期限')).toBeTruthy();
    expect(screen.getByText('3月15日 09:00 提醒')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '办理 【保全】冻结' }));
    expect(on.onStatus).toHaveBeenCalledWith(expect.objectContaining({ id: 't' }), 'done');
    fireEvent.click(screen.getByRole('button', { name: '删除 【保全】冻结' }));
    expect(on.onDelete).toHaveBeenCalledTimes(1);
  });

  test.each([
    ['a rule task: no edit or delete', task({ origin: 'rule', kind: 'estimate' }), ['解释', '办理', '忽略']],
    ['a cancelled task: no status buttons', task({ origin: 'rule', status: 'cancelled' }), ['解释']],
    ['a done task: restore only', task({ status: 'done' }), ['编辑', '删除', '解释', '恢复']],
    ['a renewal already marked', task({ title: '【保全】查封', note: '已提交续行申请（2026-03-01）' }), ['编辑', '删除', '确认已续行', '解释', '办理', '忽略']],
    ['a task of no case: no explanation', task({ matterId: null, workspaceId: 'w-1' }), ['编辑', '删除', '办理', '忽略']],
  ])('%s', (_name, given, expected) => {
    expect(showRow(given).buttons()).toEqual(expected);
  });

  test('a rule estimate shows its plain kind; without handlers no actions; busy disables every button', () => {
    renderInApp(<TaskRow task={task({ origin: 'rule', kind: 'estimate', id: 'e' })} today={TODAY} />);
    expect(screen.getByText('预估')).toBeTruthy();
    const { row } = showRow(task(), { busy: true });
    const buttons = [...row.querySelectorAll('button')];
    expect(buttons.length).toBeGreaterThan(0);
    expect(buttons.every((b) => b.disabled)).toBe(true);
  });
});

describe('the preservation alert bar', () => {
  const alert = (level: 'overdue' | 'urgent' | 'warn', days: number, fields: Partial<Task> = {}) => ({ task: task({ title: '【保全】冻结', ...fields }), level, days });

  test.each([
    [alert('urgent', 5), '甲诉乙', '冻结即将届满', '甲诉乙 · 3月20日 届满 · 还剩 5 天', 'error'],
    [alert('warn', 20), null, '冻结即将届满', '3月20日 届满 · 还剩 20 天', 'warning'],
    [alert('overdue', -2, { title: '【保全】' }), '甲诉乙', '保全措施已过届满日', '甲诉乙 · 3月20日 届满 · 已逾期 2 天', 'error'],
  ] as const)('%#: %s', (given, matterTitle, title, text, intent) => {
    const onRenew = vi.fn();
    const { container } = renderInApp(<PreservationAlertBar alert={given} matterTitle={matterTitle} onRenew={onRenew} />);
    const bar = container.querySelector('.schedule-messagebar') as HTMLElement;
    expect(bar.textContent).toBe(`${title}${text}去续行`);
    expect(preservationAlertIntent(given)).toBe(intent);
    fireEvent.click(screen.getByRole('button', { name: '去续行' }));
    expect(onRenew).toHaveBeenCalledTimes(1);
  });
});
