import { afterEach, describe, expect, test, vi } from 'vitest';
import { createCloudApi } from '../../cloud/cloudApi';
import { installFakeCloud, ok } from '../../testing/cloud/fakeCloud';
import { findByTitle, searchHint, searchTarget, type SearchHit } from './cloudSearch';

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('searchHint', () => {
  test.each([
    [null, null],
    ['', null],
    ['  \n\t ', null],
    ['## 第一章  总则\n本合同   自签订之日起生效', '第一章 总则 本合同 自签订之日起生效'],
    ['### ', null],
    ['价款 #3 号', '价款 #3 号'],
    ['甲'.repeat(81), '甲'.repeat(80)],
    ['😀'.repeat(81), '😀'.repeat(80)],
  ])('%j → %j', (snippet, hint) => {
    expect(searchHint(snippet)).toBe(hint);
  });
});

describe('searchTarget', () => {
  const hit = (container?: SearchHit['container']): SearchHit => ({ id: 'h-1', title: 't', container });
  test.each([
    ['matter', hit(), { kind: 'matter', matterId: 'h-1' }],
    ['workspace', hit(), { kind: 'workspace', workspaceId: 'h-1' }],
    ['note', hit({ type: 'workspace', id: 'w-9' }), { kind: 'workspace', workspaceId: 'w-9' }],
    ['document', hit({ type: 'matter', id: 'm-9' }), { kind: 'matter', matterId: 'm-9' }],
    ['record', hit({ type: 'folder', id: 'f-1' }), null],
    ['material', hit(), null],
  ])('%s', (type, given, expected) => {
    expect(searchTarget(type, given)).toEqual(expected);
  });
});

test.each([
  ['an exact title wins over the first hit', '租赁合同', 'h-2'],
  ['without an exact title the first hit', '合同', 'h-1'],
])('findByTitle: %s', async (_name, title, id) => {
  const cloud = installFakeCloud({
    'GET /api/main/tenants/t-1/search': () =>
      ok({ groups: { document: [{ id: 'h-1', title: '租赁合同（草稿）' }, { id: 'h-2', title: '租赁合同' }], matter: [{ id: 'm', title }] } }),
  });
  const api = createCloudApi({ getToken: () => 'tok', getTenantId: () => 't-1', signOutLocally: () => {} }, '');
  expect((await findByTitle(api, 'document', title))?.id).toBe(id);
  expect(cloud.calls()[0]).toContain(`q=${encodeURIComponent(title)}`);
});
