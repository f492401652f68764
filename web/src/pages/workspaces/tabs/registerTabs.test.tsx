import { beforeEach, describe, expect, test } from 'vitest';
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { createSessionServices, type SessionServices } from '../../../features/session/sessionServices';
import { installFakeCloud, ok, type FakeCloud } from '../../../testing/cloud/fakeCloud';
import { renderInApp } from '../../../testing/render';
import { MaterialsTab } from './MaterialsTab';
import { NotesTab } from './NotesTab';
import { PartiesTab } from './PartiesTab';
import { RecordsTab } from './RecordsTab';
import { TasksTab } from './TasksTab';

const W = '/api/main/tenants/t-1/workspaces/w1';

let services: SessionServices;
let cloud: FakeCloud;
beforeEach(() => {
  services = createSessionServices();
  services.session.commit({ token: 'tok', tenantId: 't-1', email: 'zhang@example.cn' });
  let tasks = [{ id: 't1', workspaceId: 'w1', kind: 'deadline', origin: 'manual', title: '提交证据', dueAt: '2026-03-09', status: 'pending' }];
  cloud = installFakeCloud({
    [`GET ${W}/parties`]: () => ok({ parties: [{ id: 'p1', name: '张三', role: 'plaintiff', side: 'ours', entityType: 'natural', version: 1 }] }),
    [`GET ${W}/notes`]: () => ok({ records: [{ id: 'n1', text: '核实借条原件', pinned: false, createdAt: '2026-03-05T02:00:00Z' }], total: 1 }),
    [`GET ${W}/records`]: () =>
      ok({ records: [{ id: 'r1', kind: 'fee', occurredAt: '2026-03-05T00:00:00.000Z', amount: 800, description: '咨询费', billable: true }], total: 1 }),
    [`GET ${W}/tasks`]: () => ok({ tasks }),
    [`POST ${W}/tasks`]: ({ body }) => {
      tasks = [...tasks, { ...(body as (typeof tasks)[number]), id: 't2', workspaceId: 'w1', origin: 'manual', status: 'pending' }];
      return ok({});
    },
    [`PATCH ${W}/tasks/t1`]: () => ok({}),
    'GET /api/main/tenants/t-1/materials': () =>
      ok({
        records: [{ material: { id: 'm1', fileId: 'f1', title: '营业执照', pinned: false, version: 1 }, analysis: { status: 'processing' }, file: { filename: '营业执照.png' } }],
        total: 1,
      }),
  });
});

const main = () => services.api.main;
const TABS = [
  ['parties', '张三', '新增当事人', () => <PartiesTab main={main()} workspaceId="w1" readOnly={READ_ONLY.value} />],
  ['notes', '核实借条原件', '添加', () => <NotesTab main={main()} workspaceId="w1" readOnly={READ_ONLY.value} />],
  ['records', '咨询费', '新增记录', () => <RecordsTab main={main()} workspaceId="w1" readOnly={READ_ONLY.value} />],
  ['tasks', '提交证据', '新建任务', () => <TasksTab main={main()} workspaceId="w1" readOnly={READ_ONLY.value} />],
  ['materials', '营业执照', '上传材料', () => <MaterialsTab api={services.api} workspaceId="w1" readOnly={READ_ONLY.value} onOpenWorkspace={() => {}} />],
] as const;
const READ_ONLY = { value: false };

describe('the workspace register tabs', () => {
  test.each(TABS)('%s of an attached or archived workspace shows its rows without adding or row buttons', async (_tab, row, add, tab) => {
    READ_ONLY.value = true;
    renderInApp(tab(), { session: services });
    expect(await screen.findByText(row)).toBeTruthy();
    expect(screen.queryByRole('button', { name: add })).toBeNull();
    expect(screen.queryByRole('button', { name: /^(删除|编辑|置顶|办理|忽略|更多操作|移除材料)$/ })).toBeNull();
    expect(screen.queryByRole('textbox')).toBeNull();
  });

  test.each(TABS)('%s of an active workspace offers adding', async (_tab, row, add, tab) => {
    READ_ONLY.value = false;
    renderInApp(tab(), { session: services });
    expect(await screen.findByText(row)).toBeTruthy();
    expect(screen.getByRole('button', { name: add })).toBeTruthy();
  });

  test('records: no summary is asked for and a record is not edited in place, only deleted', async () => {
    READ_ONLY.value = false;
    renderInApp(<RecordsTab main={main()} workspaceId="w1" readOnly={false} />, { session: services });
    const list = await screen.findByRole('list', { name: '工作记录列表' });
    expect(within(list).getByText(/¥ 800\.00/)).toBeTruthy();
    expect(within(list).queryByRole('button', { name: '编辑' })).toBeNull();
    expect(within(list).getByRole('button', { name: '删除' })).toBeTruthy();
    expect(screen.queryByLabelText('工作记录汇总')).toBeNull();
    expect(cloud.calls().filter((call) => call.includes('/records/summary'))).toEqual([]);
  });

  test('tasks: one added in the task dialog is a checklist item; 办理 sets the status through the workspace', async () => {
    READ_ONLY.value = false;
    renderInApp(<TasksTab main={main()} workspaceId="w1" readOnly={false} />, { session: services });
    expect(await screen.findByText('提交证据')).toBeTruthy();
    expect(screen.queryByRole('button', { name: '编辑 提交证据' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: '新建任务' }));
    const dialog = await screen.findByRole('dialog', { name: '新建任务' });
    fireEvent.change(within(dialog).getByRole('textbox', { name: '标题' }), { target: { value: ' 调取合同原件 ' } });
    fireEvent.click(within(dialog).getByRole('button', { name: '保存' }));
    // The page is inert until the dialog has gone.
    fireEvent.click(await screen.findByRole('button', { name: '办理 提交证据' }, { timeout: 5_000 }));
    expect(screen.getByText('调取合同原件')).toBeTruthy();
    await waitFor(() => expect(cloud.requests.filter((r) => r.method !== 'GET').map((r) => `${r.method} ${r.path} ${JSON.stringify(r.body)}`)).toEqual([
      `POST ${W}/tasks {"kind":"checklist","title":"调取合同原件"}`,
      `PATCH ${W}/tasks/t1 {"status":"done"}`,
    ]));
    expect(screen.getByRole('region', { name: '任务 · 2' })).toBeTruthy();
  });
});
