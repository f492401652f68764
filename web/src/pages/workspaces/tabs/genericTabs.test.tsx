import { describe, expect, test, vi } from 'vitest';
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import type { Task } from '../../../shared/tasks';
import { renderInApp } from '../../../testing/render';
import { TasksTab, type WorkspaceTaskCalls } from './TasksTab';

function taskCalls(tasks: Task[]): WorkspaceTaskCalls {
  return {
    list: vi.fn(async () => tasks),
    create: vi.fn(async (body) => ({ id: 'new', status: 'pending', ...body })),
    update: vi.fn(async () => {
      throw new Error('网络断开');
    }),
    remove: vi.fn(async () => undefined),
  } as unknown as WorkspaceTaskCalls;
}

describe('workspace tasks tab', () => {
  test('a task added without a date is a checklist item without a deadline; a failed toggle keeps the row', async () => {
    const calls = taskCalls([{ id: 't1', kind: 'deadline', title: '提交证据', dueAt: '2026-03-09', status: 'pending' }]);
    renderInApp(<TasksTab calls={calls} readOnly={false} />);
    const list = await screen.findByRole('list', { name: '任务列表' });
    expect(await within(list).findByText('3月9日 截止')).toBeTruthy();

    fireEvent.change(screen.getByRole('textbox', { name: '要做的事' }), { target: { value: ' 调取合同原件 ' } });
    fireEvent.click(screen.getByRole('button', { name: '添加' }));
    expect(await within(list).findByText('无期限')).toBeTruthy();
    expect(calls.create).toHaveBeenCalledWith({ kind: 'checklist', title: '调取合同原件' });
    expect(within(list).getAllByRole('listitem').map((row) => row.textContent)).toEqual([
      expect.stringContaining('提交证据'),
      expect.stringContaining('调取合同原件'),
    ]);

    fireEvent.click(within(list).getAllByRole('checkbox', { name: '标记完成' })[0]);
    expect(await screen.findByText('网络断开')).toBeTruthy();
    await waitFor(() => expect(within(list).getAllByRole('checkbox', { name: '标记完成' })).toHaveLength(2));
  });

  test('a read-only workspace shows its tasks without the form, toggles or deletes', async () => {
    renderInApp(<TasksTab calls={taskCalls([{ id: 't1', kind: 'checklist', title: '补交材料', status: 'pending' }])} readOnly />);
    expect(await screen.findByText('补交材料')).toBeTruthy();
    expect(screen.queryByRole('form')).toBeNull();
    expect(screen.queryByRole('checkbox')).toBeNull();
    expect(screen.queryByRole('button', { name: '删除任务' })).toBeNull();
  });
});
