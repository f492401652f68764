import { beforeEach, describe, expect, test, vi } from 'vitest';
import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { EMPTY_SNAPSHOT, createCaseSnapshotStore } from '../../../features/cases/caseListSnapshot';
import { createSessionServices, type SessionServices } from '../../../features/session/sessionServices';
import { createFrameController } from '../../../frame/frameController';
import { addDays, dateTimeLabel, formatDay } from '../../../shared/dates';
import type { Task } from '../../../shared/tasks';
import { caseItem, civilPlaintiff } from '../../../testing/caseFakes';
import { installFakeCloud, ok, type FakeRoute, type SeenRequest } from '../../../testing/cloud/fakeCloud';
import { renderInApp } from '../../../testing/render';
import { CasePage } from '../CasePage';

vi.mock('../../../platform/caseBridge', () => ({
  listCaseFiles: async () => [],
  linkCaseFolder: async () => null,
  deleteLocalCase: async () => {},
  openCasePath: async () => {},
  readCaseFile: async () => new Blob([]),
  saveCaseFile: async () => '',
}));

const M = '/api/main/tenants/t-1/matters/m-1';
const dueIn = (days: number) => formatDay(addDays(new Date(), days));

const TASKS: Task[] = [
  { id: 'rule', matterId: 'm-1', kind: 'deadline', origin: 'rule', title: '上诉期限', status: 'pending', dueAt: dueIn(12) },
  { id: 'keep', matterId: 'm-1', kind: 'deadline', origin: 'manual', title: '【保全】冻结', status: 'pending', dueAt: dueIn(5), note: '(2026)粤01民初123号' },
  { id: 'todo', matterId: 'm-1', kind: 'checklist', origin: 'manual', title: '整理证据目录', status: 'pending', dueAt: null },
  { id: 'old', matterId: 'm-1', kind: 'checklist', origin: 'manual', title: '调取档案', status: 'done', dueAt: null },
];

function routes(tasks: () => Task[], extra: Record<string, FakeRoute> = {}): Record<string, FakeRoute> {
  return {
    [`GET ${M}`]: () => ok({ matter: { id: 'm-1', title: '甲诉乙', caseType: 'civil', role: 'plaintiff' }, proceedings: [] }),
    [`GET ${M}/plan`]: () => ok({ applicable: true, reason: null }),
    [`GET ${M}/tasks`]: () => ok({ records: tasks(), total: tasks().length }),
    [`GET ${M}/reminders`]: () =>
      ok({ records: [{ id: 'r', taskId: 'rule', status: 'pending', fireAt: `${dueIn(9)}T09:00:00+08:00` }], total: 1 }),
    [`GET ${M}/events`]: () => ok({ records: [], total: 0 }),
    'GET /api/main/tenants/t-1/matters': () => ok({ records: [], total: 0 }),
    'GET /api/main/tenants/t-1/tasks': () => ok({ records: [], total: 0 }),
    ...extra,
  };
}

let services: SessionServices;
beforeEach(() => {
  services = createSessionServices();
  services.session.commit({ token: 'tok', tenantId: 't-1', email: 'zhang@example.cn' });
});

async function showTasks() {
  const frame = createFrameController({
    snapshot: createCaseSnapshotStore(async () => ({ ...EMPTY_SNAPSHOT, tracks: { 'civil:plaintiff': civilPlaintiff } }), String),
    warn: vi.fn(),
    info: vi.fn(),
  });
  await act(() => frame.snapshot.reload());
  frame.openCaseRow(caseItem(), 'tasks');
  renderInApp(<CasePage title="甲诉乙" frame={frame} />, { session: services });
}

const section = (name: RegExp) => within(screen.getByRole('region', { name }));
const rowTitles = (name: RegExp) => [...screen.getByRole('region', { name }).querySelectorAll('.ledger-row .fui-Text[title]')].map((t) => t.textContent);
const writes = (requests: SeenRequest[]) => requests.filter((r) => r.method !== 'GET').map((r) => `${r.method} ${r.path} ${JSON.stringify(r.body ?? null)}`);

describe('the tasks tab', () => {
  test('the ledger, the other pending tasks and the settled ones, with reminder texts', async () => {
    installFakeCloud(routes(() => TASKS));
    await showTasks();
    expect(await screen.findByRole('region', { name: '期限台账 · 2' })).toBeTruthy();
    expect(rowTitles(/期限台账/)).toEqual(['【保全】冻结', '上诉期限']);
    expect(rowTitles(/待办清单/)).toEqual(['整理证据目录']);
    expect(rowTitles(/已处理/)).toEqual(['调取档案']);
    const ledger = section(/期限台账/);
    expect(ledger.getByText(`${dateTimeLabel(`${dueIn(9)}T09:00:00+08:00`)} 提醒`)).toBeTruthy();
    expect(ledger.getByText('无提醒')).toBeTruthy();
    expect(ledger.getByText('还剩 5 天')).toBeTruthy();
    expect(ledger.getByRole('button', { name: '确认已续行' })).toBeTruthy();
  });

  test('empty sections say so and 已处理 is left out', async () => {
    installFakeCloud(routes(() => []));
    await showTasks();
    expect(await screen.findByText('当前没有期限事项，在时间线记录事件后自动推导，也可手动新建。')).toBeTruthy();
    expect(screen.getByText('没有其他待办任务。')).toBeTruthy();
    expect(screen.queryByRole('region', { name: /已处理/ })).toBeNull();
  });

  test('a failed load offers a retry', async () => {
    let fail = true;
    installFakeCloud(routes(() => [], { [`GET ${M}/tasks`]: () => (fail ? { status: 503, body: { message: '服务暂不可用' } } : ok({ records: [], total: 0 })) }));
    await showTasks();
    expect(await screen.findByText('任务加载失败')).toBeTruthy();
    expect(screen.getByText('服务暂不可用')).toBeTruthy();
    fail = false;
    fireEvent.click(screen.getByRole('button', { name: '重试' }));
    expect(await screen.findByText('没有其他待办任务。')).toBeTruthy();
  });

  test('a new task goes out through the dialog and the list reloads', async () => {
    let tasks: Task[] = [];
    const cloud = installFakeCloud(
      routes(() => tasks, {
        [`POST ${M}/tasks`]: (request) => {
          tasks = [{ id: 'n', matterId: 'm-1', kind: 'checklist', origin: 'manual', status: 'pending', ...(request.body as object) }];
          return ok({ task: tasks[0] });
        },
      }),
    );
    await showTasks();
    fireEvent.click(await screen.findByRole('button', { name: '新建任务' }));
    const dialog = within(await screen.findByRole('dialog', { name: '新建任务', hidden: true }));
    const save = dialog.getByRole('button', { name: '保存', hidden: true }) as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    fireEvent.change(dialog.getByPlaceholderText('如：向法院提交补充证据'), { target: { value: ' 复印卷宗 ' } });
    fireEvent.change(dialog.getByPlaceholderText('如 3,1'), { target: { value: '3，1 x' } });
    fireEvent.click(save);
    await waitFor(() => expect(screen.queryByRole('dialog', { hidden: true })).toBeNull());
    expect(writes(cloud.requests)).toEqual([`POST ${M}/tasks {"kind":"checklist","title":"复印卷宗","remindDaysBefore":[3,1]}`]);
    expect(await screen.findByRole('region', { name: '待办清单 · 1' })).toBeTruthy();
  });

  test('a refused delete shows the service message in the tab; mark-submitted edits the task with the marker', async () => {
    const cloud = installFakeCloud(
      routes(() => TASKS, {
        [`DELETE ${M}/tasks/todo`]: () => ({ status: 409, body: { code: 'CONFLICT', message: '规则推导的期限不能手动修改' } }),
        [`PATCH ${M}/tasks/keep/manual`]: () => ok({}),
      }),
    );
    await showTasks();
    fireEvent.click(await screen.findByRole('button', { name: '删除 整理证据目录' }));
    expect(await screen.findByText('规则推导的期限不能手动修改')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '已提交续行申请' }));
    await waitFor(() => expect(writes(cloud.requests)).toHaveLength(2));
    const body = cloud.requests.find((r) => r.method === 'PATCH')?.body as { note: string };
    expect(body.note).toBe(`已提交续行申请（${formatDay(new Date())}）\n(2026)粤01民初123号`);
    await waitFor(() => expect(screen.queryByText('规则推导的期限不能手动修改')).toBeNull());
  });

  test('a row status change goes through the case controller', async () => {
    const cloud = installFakeCloud(routes(() => TASKS, { [`PATCH ${M}/tasks/todo`]: () => ok({ ...TASKS[2], status: 'dismissed' }) }));
    await showTasks();
    fireEvent.click(await screen.findByRole('button', { name: '忽略 整理证据目录' }));
    expect(await screen.findByRole('region', { name: '已处理 · 2' })).toBeTruthy();
    expect(writes(cloud.requests)).toEqual([`PATCH ${M}/tasks/todo {"status":"dismissed"}`]);
  });
});
