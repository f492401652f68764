import { beforeAll, beforeEach, expect, test, vi } from 'vitest';
import { fireEvent, screen, within } from '@testing-library/react';
import { createAppearanceStore } from '../../features/appearance/appearanceStore';
import { createSessionServices, type SessionServices } from '../../features/session/sessionServices';
import { createUpdateStore } from '../../features/update/updateStore';
import { installFakeCloud, ok } from '../../testing/cloud/fakeCloud';
import { renderInApp } from '../../testing/render';

// The page pulls in every section; its first import can take longer than a test's limit on a busy machine.
beforeAll(async () => {
  await import('./SettingsPage');
}, 120_000);

let services: SessionServices;
beforeEach(() => {
  services = createSessionServices();
  services.session.commit({ token: 'tok', tenantId: 't-a', email: 'zhang@example.cn' });
  installFakeCloud({
    'GET /api/iam/users/me': () => ok({ email: 'zhang@example.cn', personalTenantId: 'p-1', profile: { name: '张明' } }),
    'GET /api/iam/users/me/tenants': () => ok([{ id: 't-a', name: '明理律师事务所', type: 'team' }]),
  });
});

async function renderPage(onClose = vi.fn()) {
  const { SettingsPage } = await import('./SettingsPage');
  renderInApp(
    <SettingsPage
      update={createUpdateStore()}
      appearance={createAppearanceStore()}
      signingOut={false}
      onSignOut={vi.fn()}
      onClose={onClose}
      onOpenNotifications={vi.fn()}
      onRestored={vi.fn()}
    />,
    { session: services },
  );
  await screen.findByRole('heading', { name: '外观', level: 1 });
  return onClose;
}

const main = () => screen.getByRole('main', { name: '设置' });
const search = (text: string) => fireEvent.change(screen.getByRole('searchbox', { name: '搜索设置' }), { target: { value: text } });

test('opens on 外观 with a stored theme and size that are not options read as 跟随系统 and 中', async () => {
  localStorage.setItem('vemo.ui.theme', 'sepia');
  localStorage.setItem('vemo.ui.fontSize', 'huge');
  await renderPage();
  expect(within(main()).getByRole('radio', { name: '跟随系统' }).getAttribute('aria-checked')).toBe('true');
  expect(within(main()).getByRole('radio', { name: '中' }).getAttribute('aria-checked')).toBe('true');
  fireEvent.click(within(main()).getByRole('radio', { name: '深色' }));
  expect(localStorage.getItem('vemo.ui.theme')).toBe('dark');
  expect(within(main()).getByRole('radio', { name: '深色' }).getAttribute('aria-checked')).toBe('true');
});

test('a search shows matching titles and descriptions under their section, with no section marked', async () => {
  await renderPage();
  search('  邮箱 ');
  expect(within(main()).getByRole('heading', { level: 1 }).textContent).toBe('搜索「邮箱」');
  const groups = within(main()).getAllByRole('heading', { level: 2 });
  expect(groups.map((g) => g.textContent)).toEqual(['账号']);
  const rows = [...main().querySelectorAll('[data-setting-row]')].map((row) => row.querySelector('span')?.textContent);
  expect(rows).toEqual(['登录邮箱', '修改密码']);
  expect(screen.getByRole('navigation', { name: '设置分组' }).querySelector('[aria-current]')).toBeNull();

  search('NOTHING-like-this');
  expect(within(main()).getByText('没有匹配的设置项')).toBeTruthy();

  // Choosing a section ends the search.
  fireEvent.click(within(screen.getByRole('navigation', { name: '设置分组' })).getByRole('button', { name: '关于' }));
  expect(within(main()).getByRole('heading', { level: 1 }).textContent).toBe('关于');
  expect((screen.getByRole('searchbox', { name: '搜索设置' }) as HTMLInputElement).value).toBe('');
  expect(within(main()).getByText('v0.1.2')).toBeTruthy();
  expect(within(main()).getByText('内容由 AI 生成，仅供执业参考；本机文件仅在你选择上传时才会上传')).toBeTruthy();
});

test('Escape closes the view, but not while one of its dialogs is open', async () => {
  const onClose = await renderPage();
  fireEvent.click(within(screen.getByRole('navigation', { name: '设置分组' })).getByRole('button', { name: '账号' }));
  fireEvent.click(within(main()).getByRole('button', { name: '输入邀请码…' }));
  await screen.findByRole('dialog');
  fireEvent.keyDown(document.body, { key: 'Escape' });
  expect(onClose).not.toHaveBeenCalled();
  expect(screen.getByRole('dialog')).toBeTruthy();
  fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: '取消' }));
  await vi.waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  fireEvent.keyDown(document.body, { key: 'Escape' });
  expect(onClose).toHaveBeenCalledTimes(1);
});
