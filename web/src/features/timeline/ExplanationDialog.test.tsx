import { describe, expect, test, vi } from 'vitest';
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { ApiError } from '@vemo/norvane-api';
import type { Task } from '../../shared/tasks';
import { deferred } from '../../testing/fakeShell';
import { renderInApp } from '../../testing/render';
import { civilTimelineTrack } from '../../testing/timelineFakes';
import { ExplanationDialog } from './ExplanationDialog';

const ruleTask: Task = {
  id: 't-1',
  matterId: 'm-1',
  kind: 'deadline',
  origin: 'rule',
  title: '上诉期限届满',
  dueAt: '2026-03-20',
  status: 'pending',
  reminderOffsets: [7, 3],
  trace: {
    sourceEvent: { eventCode: 'case_filed', occurredAt: '2026-03-05' },
    due: { type: 'daysAfterEvent', days: 15 },
    dueAt: '2026-03-20',
    basis: [{ law: '中华人民共和国民事诉讼法', article: '第一百七十一条', quote: '有权在判决书送达之日起十五日内向上一级人民法院提起上诉。' }],
  },
};

function show(task: Task | null, explainTask = vi.fn(async () => ({ explanation: '这条期限自立案次日起算。' }) as unknown)) {
  const view = renderInApp(<ExplanationDialog task={task} track={civilTimelineTrack} explainTask={explainTask} onClose={vi.fn()} />);
  return { view, explainTask };
}

// Queries include hidden elements: under happy-dom tabster may mark the open dialog aria-hidden.
const hidden = { hidden: true } as const;
const aiHeader = () => screen.getByRole('button', { name: 'AI 补充说明', ...hidden });

describe('the explanation dialog', () => {
  test('the trace, the legal basis and the state; 关闭 has focus', async () => {
    show(ruleTask);
    const dialog = within(await screen.findByRole('dialog', hidden));
    expect(dialog.getByText('上诉期限届满')).toBeTruthy();
    const steps = dialog.getByRole('heading', { name: '这条期限怎么来的', ...hidden }).nextElementSibling!;
    expect([...steps.querySelectorAll('li')].map((li) => li.textContent)).toEqual(['起算事件：「法院立案」，发生于 3月5日', '自该日起算 15 天，届满日 3月20日']);
    expect(dialog.getByText('《中华人民共和国民事诉讼法》第一百七十一条')).toBeTruthy();
    expect(dialog.getByText('当前：待办理')).toBeTruthy();
    expect(dialog.getByText('提前 7 / 3 天提醒')).toBeTruthy();
    await waitFor(() => expect(document.activeElement?.textContent).toBe('关闭'), { timeout: 1000 });
  });

  test('a task without trace leaves out the legal basis; a task of no matter has no AI note', async () => {
    show({ id: 't-2', origin: 'manual', title: '准备证据', dueAt: null, status: 'pending' });
    expect(await screen.findByText('这是手动添加的任务，没有规则推导过程')).toBeTruthy();
    expect(screen.getByText('没有设定期限')).toBeTruthy();
    expect(screen.queryByText('法律依据')).toBeNull();
    expect(screen.queryByRole('button', { name: 'AI 补充说明', ...hidden })).toBeNull();
  });

  test('the AI note is asked once when first expanded, and shown cleaned', async () => {
    const { explainTask } = show(ruleTask, vi.fn(async () => ({ explanation: '状态 pending ，期限 15 天。' })));
    await screen.findByRole('dialog', hidden);
    expect(explainTask).not.toHaveBeenCalled();
    fireEvent.click(aiHeader());
    expect(await screen.findByText('状态待办理，期限15天。')).toBeTruthy();
    fireEvent.click(aiHeader());
    fireEvent.click(aiHeader());
    expect(explainTask).toHaveBeenCalledTimes(1);
    expect(explainTask).toHaveBeenCalledWith('m-1', 't-1');
  });

  test('an answer with field names is replaced by the notice', async () => {
    show(ruleTask, vi.fn(async () => ({ explanation: '按 LPR 计算。' })));
    fireEvent.click(aiHeader());
    expect(await screen.findByText('AI 生成的说明里夹了内部字段名，已不展示；这条期限的来龙去脉以上面为准。')).toBeTruthy();
  });

  test('a failure shows the message with 重试, which asks again', async () => {
    const explainTask = vi
      .fn<() => Promise<unknown>>()
      .mockRejectedValueOnce(new Error('boom'))
      .mockRejectedValueOnce(new ApiError({ message: 'AI 服务繁忙', status: 503, code: 'UNAVAILABLE' }))
      .mockResolvedValueOnce({ explanation: '期限按判决送达计算。' });
    show(ruleTask, explainTask);
    fireEvent.click(aiHeader());
    expect(await screen.findByText('AI 解释生成失败')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '重试', ...hidden }));
    expect(await screen.findByText('AI 服务繁忙')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '重试', ...hidden }));
    expect(await screen.findByText('期限按判决送达计算。')).toBeTruthy();
  });

  test('another task starts afresh and the first task’s late answer is dropped', async () => {
    const first = deferred<unknown>();
    const explainTask = vi.fn().mockReturnValueOnce(first.promise).mockResolvedValueOnce({ explanation: '第二条的说明。' });
    const { view } = show(ruleTask, explainTask);
    fireEvent.click(aiHeader());
    expect(await screen.findByText('正在生成…')).toBeTruthy();
    const second = { ...ruleTask, id: 't-9', title: '举证期限届满' };
    view.rerender(<ExplanationDialog task={second} track={civilTimelineTrack} explainTask={explainTask} onClose={vi.fn()} />);
    expect(await screen.findByText('举证期限届满')).toBeTruthy();
    expect(screen.queryByText('正在生成…')).toBeNull();
    first.resolve({ explanation: '第一条的说明。' });
    fireEvent.click(aiHeader());
    expect(await screen.findByText('第二条的说明。')).toBeTruthy();
    expect(screen.queryByText('第一条的说明。')).toBeNull();
  });
});
