import { beforeEach, expect, test, vi } from 'vitest';
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import type { CloudApi } from '@vemo/norvane-api';
import { createCloudApi } from '../../cloud/cloudApi';
import { installFakeCloud, ok, type FakeCloud } from '../../testing/cloud/fakeCloud';
import { renderInApp } from '../../testing/render';
import { RecycleBinSection } from './RecycleBinSection';

const BASE = '/api/main/tenants/t-a';

let api: CloudApi;
let cloud: FakeCloud;

beforeEach(() => {
  api = createCloudApi({ getToken: () => 'tok', getTenantId: () => 't-a', signOutLocally: () => {} }, '');
  cloud = installFakeCloud({
    [`GET ${BASE}/recycle-bin`]: () =>
      ok({
        entries: [
          { type: 'template', id: 'tt-1', title: '本所起诉状', deletedAt: '2026-03-02T08:00:00Z' },
          { type: 'matter', id: 'm-1', title: '', deletedAt: '2026-03-01T08:00:00Z' },
        ],
      }),
    [`POST ${BASE}/recycle-bin/template/tt-1/restore`]: () => ok({ type: 'template', id: 'tt-1', title: '本所起诉状' }),
  });
});

test('a deleted firm template is listed under 全部 with its own badge and restored from there', async () => {
  const onRestored = vi.fn();
  renderInApp(<RecycleBinSection api={api} onRestored={onRestored} />);
  const list = await screen.findByRole('list', { name: '已删除' });
  const rows = within(list).getAllByRole('listitem');
  expect(rows.map((row) => row.textContent?.replace(/删除于.*$/, ''))).toEqual(['文书模板本所起诉状', '案件（无标题）']);
  // The type choice keeps its five types: a firm template is no case content.
  const choice = screen.getByRole('radiogroup', { name: '回收站类型' });
  expect(within(choice).getAllByRole('radio').map((r) => r.textContent)).toEqual(['全部', '案件', '工作区', '文书', '材料', '当事人']);

  fireEvent.click(within(rows[0]).getByRole('button', { name: '恢复' }));
  expect((await screen.findAllByText('已恢复文书模板「本所起诉状」')).length).toBeGreaterThan(0);
  await waitFor(() => expect(within(list).getAllByRole('listitem')).toHaveLength(1));
  expect(onRestored).toHaveBeenCalledTimes(1);
  expect(cloud.calls()).toContain(`POST ${BASE}/recycle-bin/template/tt-1/restore`);
});
