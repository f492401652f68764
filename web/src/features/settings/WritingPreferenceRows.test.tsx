import { beforeEach, expect, test } from 'vitest';
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import type { CloudApi } from '@vemo/norvane-api';
import { createCloudApi } from '../../cloud/cloudApi';
import { installFakeCloud, ok, type FakeCloud, type SeenRequest } from '../../testing/cloud/fakeCloud';
import { renderInApp } from '../../testing/render';
import { WritingPreferenceRows } from './WritingPreferenceRows';
import { PREFERENCES_CONFLICT } from './writingPreferences';

const BASE = '/api/main/tenants/t-a';

interface Stored {
  version: number;
  writingStyle: { tone: string; length: string; notes: string };
  notes: string[];
}

let api: CloudApi;
let stored: Stored;
let cloud: FakeCloud;

beforeEach(() => {
  api = createCloudApi({ getToken: () => 'tok', getTenantId: () => 't-a', signOutLocally: () => {} }, '');
  stored = { version: 4, writingStyle: { tone: 'normal', length: 'normal', notes: '少用被动句' }, notes: [] };
  cloud = installFakeCloud({
    [`GET ${BASE}/preferences`]: () => ok(stored),
    [`PUT ${BASE}/preferences`]: (r: SeenRequest) => {
      const body = r.body as Partial<Stored> & { version: number };
      if (body.version !== stored.version) return { status: 409, body: { code: 'VERSION_CONFLICT', message: '内容已被修改，请刷新后重试' } };
      stored = {
        version: stored.version + 1,
        writingStyle: body.writingStyle ?? stored.writingStyle,
        notes: body.notes ?? stored.notes,
      };
      return ok(stored);
    },
    [`GET ${BASE}/preferences/candidates`]: () => ok({ records: [], total: 0 }),
  });
});

// A test of the rows as a user works them: they share api and toaster with the page.
async function renderRows() {
  renderInApp(<WritingPreferenceRows api={api} />);
  return screen.findByRole('textbox', { name: '风格备注' });
}

const puts = () => cloud.requests.filter((r) => r.method === 'PUT').map((r) => r.body);

test('notes being typed survive a tone saved meanwhile; saving them sends the trimmed text', async () => {
  const notes = await renderRows();
  expect((notes as HTMLTextAreaElement).value).toBe('少用被动句');
  fireEvent.change(notes, { target: { value: '  事实部分按时间顺序 ' } });
  fireEvent.click(screen.getByRole('radio', { name: '有力' }));
  await waitFor(() => expect(screen.getByRole('radio', { name: '有力' }).getAttribute('aria-checked')).toBe('true'));
  expect((notes as HTMLTextAreaElement).value).toBe('  事实部分按时间顺序 ');
  expect(puts()).toEqual([{ version: 4, writingStyle: { tone: 'assertive', length: 'normal', notes: '少用被动句' } }]);

  fireEvent.click(screen.getByRole('button', { name: '保存备注' }));
  await waitFor(() => expect(stored.writingStyle.notes).toBe('事实部分按时间顺序'));
  expect(puts()[1]).toEqual({ version: 5, writingStyle: { tone: 'assertive', length: 'normal', notes: '事实部分按时间顺序' } });
  await waitFor(() => expect(screen.getByRole('button', { name: '保存备注' }).hasAttribute('disabled')).toBe(true));
});

test('a tone saved over a change from another device warns and shows what that device saved', async () => {
  await renderRows();
  stored = { ...stored, version: 5, writingStyle: { ...stored.writingStyle, tone: 'restrained' } };
  fireEvent.click(screen.getByRole('radio', { name: '有力' }));
  expect(await screen.findAllByText(PREFERENCES_CONFLICT)).not.toHaveLength(0);
  await waitFor(() => expect(screen.getByRole('radio', { name: '克制' }).getAttribute('aria-checked')).toBe('true'));
  expect(stored.version).toBe(5);
});

test('the same memory item added twice is kept twice; deleting one keeps the other', async () => {
  await renderRows();
  const input = screen.getByRole('textbox', { name: '新增记忆条目' });
  const add = screen.getByRole('button', { name: '添加' });
  expect(add.hasAttribute('disabled')).toBe(true);
  fireEvent.change(input, { target: { value: '   ' } });
  expect(add.hasAttribute('disabled')).toBe(true);

  fireEvent.change(input, { target: { value: ' 引用法条时附条文原文 ' } });
  fireEvent.click(add);
  await waitFor(() => expect((input as HTMLInputElement).value).toBe(''));
  fireEvent.change(input, { target: { value: '引用法条时附条文原文' } });
  // Enter adds as well, unless an input method is composing.
  fireEvent.keyDown(input, { key: 'Enter', keyCode: 229 });
  expect(puts()).toHaveLength(1);
  fireEvent.keyDown(input, { key: 'Enter' });
  const list = await screen.findByRole('list', { name: '记忆条目' });
  await waitFor(() => expect(within(list).getAllByRole('listitem')).toHaveLength(2));
  expect(stored.notes).toEqual(['引用法条时附条文原文', '引用法条时附条文原文']);

  fireEvent.click(within(list).getAllByRole('button', { name: '删除记忆' })[0]);
  await waitFor(() => expect(within(list).getAllByRole('listitem')).toHaveLength(1));
  expect(stored.notes).toEqual(['引用法条时附条文原文']);
});

test('a failed add keeps the typed text', async () => {
  await renderRows();
  stored = { ...stored, version: 9 };
  const input = screen.getByRole('textbox', { name: '新增记忆条目' });
  fireEvent.change(input, { target: { value: '引用法条时附条文原文' } });
  fireEvent.click(screen.getByRole('button', { name: '添加' }));
  expect(await screen.findAllByText(PREFERENCES_CONFLICT)).not.toHaveLength(0);
  expect((input as HTMLInputElement).value).toBe('引用法条时附条文原文');
});
