import { beforeEach, expect, test } from 'vitest';
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import type { CloudApi } from '@vemo/norvane-api';
import { createCloudApi } from '../../cloud/cloudApi';
import { installFakeCloud, ok, type FakeCloud, type SeenRequest } from '../../testing/cloud/fakeCloud';
import { renderInApp } from '../../testing/render';
import { FirmTemplatesSection } from './FirmTemplatesSection';
import type { FirmTemplate } from './firmTemplates';

const BASE = '/api/main/tenants/t-a';
const PLATFORM = [
  { templateId: 'civil-complaint', title: { main: '民事起诉状' }, form: 'complaint', stance: 'claimant', source: 'system' },
  { templateId: 'civil-defense', title: { main: '民事答辩状' }, form: 'defense', stance: 'respondent', source: 'system' },
  // The firm's own active templates come back in the library as well: they are no bases.
  { templateId: 'firm-1', title: { main: '民事起诉状' }, form: 'complaint', stance: 'claimant', source: 'tenant', name: '本所版' },
];

// The fake keeps records in the shape the section reads.
type Stored = FirmTemplate;

let api: CloudApi;
let cloud: FakeCloud;
let stored: Stored[];
let fetchedPatch: Record<string, unknown>;

const template = (more: Partial<Stored>): Stored => ({
  id: 'tt-1',
  name: '本所起诉状',
  status: 'draft',
  version: 3,
  baseTemplateId: 'civil-complaint',
  baseVersion: 1,
  baseOutdated: false,
  updatedAt: '2026-03-02T08:00:00Z',
  patch: {},
  ...more,
});

// Queries include hidden elements: under happy-dom tabster may mark the open dialog aria-hidden.
const hidden = { hidden: true } as const;

const idOf = (r: SeenRequest) => r.path.split('/')[6];

beforeEach(() => {
  api = createCloudApi({ getToken: () => 'tok', getTenantId: () => 't-a', signOutLocally: () => {} }, '');
  stored = [];
  fetchedPatch = {};
  cloud = installFakeCloud({
    [`GET ${BASE}/document-templates`]: () => ok({ records: PLATFORM, total: PLATFORM.length }),
    [`GET ${BASE}/tenant-document-templates`]: () => ok({ records: stored, total: stored.length }),
    [`POST ${BASE}/tenant-document-templates`]: (r) => {
      const body = r.body as { baseTemplateId: string; name: string; patch: Record<string, unknown> };
      stored = [template({ id: 'tt-new', version: 1, ...body }), ...stored];
      return { status: 201, body: stored[0] };
    },
    [`GET ${BASE}/tenant-document-templates/tt-1`]: () => ok({ ...stored[0], patch: fetchedPatch }),
    [`PATCH ${BASE}/tenant-document-templates/tt-1`]: (r) => {
      stored = [{ ...stored[0], ...(r.body as object), version: stored[0].version + 1 }];
      return ok(stored[0]);
    },
    [`POST ${BASE}/tenant-document-templates/tt-1/retire`]: (r) => {
      stored = [{ ...stored[0], status: 'retired', version: stored[0].version + 1 }];
      return ok({ ...stored[0], id: idOf(r) });
    },
  });
});

const sent = (method: string) => cloud.requests.filter((r) => r.method === method && r.path.includes('tenant-document-templates'));

async function openMenu(name: string) {
  const list = await screen.findByRole('list', { name: '本所模板' });
  const row = within(list).getByText(name).closest('li') as HTMLElement;
  fireEvent.click(within(row).getByRole('button', { name: '模板操作' }));
  return screen.findByRole('menu');
}

test('a new template takes the first platform template; a patch of [1,2] is refused, a blank one sends {}', async () => {
  renderInApp(<FirmTemplatesSection api={api} />);
  expect(await screen.findByText('还没有派生模板；起草时用的是平台模板')).toBeTruthy();
  const create = screen.getByRole('button', { name: '新建…' });
  await waitFor(() => expect(create.hasAttribute('disabled')).toBe(false));
  fireEvent.click(create);

  const dialog = await screen.findByRole('dialog', hidden);
  expect(within(dialog).getByText('派生本所模板')).toBeTruthy();
  const base = within(dialog).getByRole('combobox', { name: '基模板', ...hidden });
  expect(base.textContent).toBe('民事起诉状（起诉状 · 我方起诉 / 申请）');
  fireEvent.click(base);
  expect(screen.getAllByRole('option', hidden).map((o) => o.textContent)).toEqual([
    '民事起诉状（起诉状 · 我方起诉 / 申请）',
    '民事答辩状（答辩状 · 我方答辩）',
  ]);
  fireEvent.click(base);

  const save = within(dialog).getByRole('button', { name: '创建', ...hidden });
  fireEvent.click(save);
  expect(await within(dialog).findByText('请填写模板名称')).toBeTruthy();
  fireEvent.change(within(dialog).getByRole('textbox', { name: /模板名称/, ...hidden }), { target: { value: ' 本所起诉状 ' } });
  const patch = within(dialog).getByRole('textbox', { name: /patch/, ...hidden });
  fireEvent.change(patch, { target: { value: '[1,2]' } });
  fireEvent.click(save);
  expect(await within(dialog).findByText('patch 必须是 JSON 对象')).toBeTruthy();
  expect(sent('POST')).toEqual([]);

  fireEvent.change(patch, { target: { value: '  ' } });
  fireEvent.click(save);
  await waitFor(() => expect(screen.queryByRole('dialog', hidden)).toBeNull());
  expect(sent('POST').map((r) => r.body)).toEqual([{ baseTemplateId: 'civil-complaint', name: '本所起诉状', patch: {} }]);
  expect((await screen.findAllByText('模板已创建（草稿）')).length).toBeGreaterThan(0);
  const list = await screen.findByRole('list', { name: '本所模板' });
  expect(within(list).getByText('本所起诉状')).toBeTruthy();
  expect(within(list).getByText('草稿')).toBeTruthy();
});

test("editing starts from the list's patch, takes the fetched one, and saves with the template's version", async () => {
  stored = [template({ patch: { a: 1 }, baseOutdated: true })];
  fetchedPatch = { title: { main: '起诉状' } };
  renderInApp(<FirmTemplatesSection api={api} />);
  expect(await screen.findByText('基模板已更新')).toBeTruthy();
  expect(screen.getByText(/^基于 civil-complaint v1 · 更新于 /)).toBeTruthy();
  const menu = await openMenu('本所起诉状');
  expect(within(menu).getAllByRole('menuitem').map((m) => m.textContent)).toEqual(['编辑…', '启用', '删除']);
  fireEvent.click(within(menu).getByRole('menuitem', { name: '编辑…' }));

  const dialog = await screen.findByRole('dialog', hidden);
  expect(within(dialog).getByText('编辑模板')).toBeTruthy();
  expect(within(dialog).queryByRole('combobox', { name: '基模板', ...hidden })).toBeNull();
  const patch = within(dialog).getByRole('textbox', { name: /patch/, ...hidden }) as HTMLTextAreaElement;
  await waitFor(() => expect(patch.value).toBe(JSON.stringify(fetchedPatch, null, 2)));
  await waitFor(() => expect(patch.disabled).toBe(false));
  fireEvent.change(within(dialog).getByRole('textbox', { name: /模板名称/, ...hidden }), { target: { value: '改名' } });
  fireEvent.click(within(dialog).getByRole('button', { name: '保存', ...hidden }));
  await waitFor(() => expect(screen.queryByRole('dialog', hidden)).toBeNull());
  expect(sent('PATCH').map((r) => r.body)).toEqual([{ version: 3, name: '改名', patch: fetchedPatch }]);
});

test('an active template offers 退役, which sends its version and reports it', async () => {
  stored = [template({ status: 'active', version: 5 })];
  renderInApp(<FirmTemplatesSection api={api} />);
  expect(await screen.findByText('启用中')).toBeTruthy();
  const menu = await openMenu('本所起诉状');
  expect(within(menu).getAllByRole('menuitem').map((m) => m.textContent)).toEqual(['编辑…', '退役', '删除']);
  fireEvent.click(within(menu).getByRole('menuitem', { name: '退役' }));
  expect((await screen.findAllByText('「本所起诉状」已退役')).length).toBeGreaterThan(0);
  expect(sent('POST').map((r) => r.body)).toEqual([{ version: 5 }]);
  expect(await screen.findByText('已退役')).toBeTruthy();
});
