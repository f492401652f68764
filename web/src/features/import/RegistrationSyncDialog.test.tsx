import { describe, expect, test, vi } from 'vitest';
import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { ApiError, type CloudApi } from '@vemo/norvane-api';
import type { LocalCase } from '../../platform/bridgeRecords';
import { localCase } from '../../testing/builders';
import { deferred, installFakeShell } from '../../testing/fakeShell';
import { renderInApp } from '../../testing/render';
import { RegistrationSyncDialog } from './RegistrationSyncDialog';

// The first toast or list box takes seconds to render when the machine's cores are shared by other builds.
const SLOW_RENDER = { timeout: 5_000 };

function registration(id: string, name: string, role: string): LocalCase {
  return localCase(id, { name, role, sourcePath: `/home/me/案件/${name}`, fileCount: 3 });
}

const PLAINTIFF = registration('l-1', '甲公司诉乙合同纠纷', '原告代理');
const UNDECIDED = registration('l-2', '丙劳动争议', '待确认');

function setup(registrations: LocalCase[] = [PLAINTIFF, UNDECIDED], open = true) {
  const shell = installFakeShell();
  shell.handle('bind_cloud_case_ids', () => ({ updated: 1 }));
  shell.handle('delete_local_case', () => null);
  const createMatter = vi.fn(async () => ({ matter: { id: 'm-1' } }));
  const updateMatter = vi.fn();
  const main = { createMatter, updateMatter, getMatter: vi.fn() } as unknown as CloudApi['main'];
  const onClose = vi.fn();
  const onChanged = vi.fn();
  renderInApp(<RegistrationSyncDialog main={main} registrations={registrations} open={open} onClose={onClose} onChanged={onChanged} />);
  return { shell, createMatter, updateMatter, onClose, onChanged };
}

const dialog = () => screen.queryByRole('dialog', { name: '还没有云端案件的本机登记' });
const rowOf = (name: string) => within(screen.getByRole('list', { name: '本机登记' })).getByText(name).closest('li') as HTMLElement;
const roleOf = (name: string) => screen.getByRole('combobox', { name: `${name}的代理角色` });
const isDisabled = (element: HTMLElement) => element.hasAttribute('disabled') || element.getAttribute('aria-disabled') === 'true';

describe('the registration sync dialog', () => {
  test.each([
    ['closed', [PLAINTIFF], false],
    ['open with no registrations', [], true],
  ])('is not shown %s', (_case, registrations, open) => {
    setup(registrations, open);
    expect(dialog()).toBeNull();
  });

  test('a mapped stored role shows and can be created at once; "待确认" needs a choice first', async () => {
    setup();
    expect(dialog()).not.toBeNull();
    expect(roleOf(PLAINTIFF.name).textContent).toContain('原告代理');
    expect(isDisabled(within(rowOf(PLAINTIFF.name)).getByRole('button', { name: '创建云端案件' }))).toBe(false);
    const undecided = within(rowOf(UNDECIDED.name)).getByRole('button', { name: '创建云端案件' });
    expect(roleOf(UNDECIDED.name).textContent).toContain('选择角色');
    expect(isDisabled(undecided)).toBe(true);
    fireEvent.click(roleOf(UNDECIDED.name));
    fireEvent.click(await screen.findByRole('option', { name: '刑事辩护' }, SLOW_RENDER));
    expect(isDisabled(undecided)).toBe(false);
  });

  test('creating: one row at a time, every control locked and closing refused meanwhile; then bound, toasted, gone', async () => {
    const { shell, createMatter, updateMatter, onClose, onChanged } = setup();
    const answer = deferred<{ matter: { id: string } }>();
    createMatter.mockReturnValueOnce(answer.promise);
    fireEvent.click(within(rowOf(PLAINTIFF.name)).getByRole('button', { name: '创建云端案件' }));
    expect(within(rowOf(PLAINTIFF.name)).getByRole('button', { name: '创建中…' })).toBeTruthy();
    for (const button of screen.getAllByRole('button', { name: /移除登记|创建云端案件|关闭/ })) expect(isDisabled(button)).toBe(true);
    expect(isDisabled(roleOf(UNDECIDED.name))).toBe(true);
    fireEvent.keyDown(dialog()!, { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
    expect(dialog()).not.toBeNull();

    await act(async () => answer.resolve({ matter: { id: 'm-7' } }));
    expect(createMatter).toHaveBeenCalledWith({ title: PLAINTIFF.name, caseType: 'civil', role: 'plaintiff', causeCode: null, smallClaims: false, foreignRelated: false });
    expect(shell.calls).toEqual([['bind_cloud_case_ids', { bindings: [{ localCaseId: 'l-1', cloudCaseId: 'm-7' }] }]]);
    expect(updateMatter).not.toHaveBeenCalled();
    expect(await screen.findByText(`「${PLAINTIFF.name}」已创建到云端`, {}, SLOW_RENDER)).toBeTruthy();
    expect(onChanged).toHaveBeenCalledTimes(1);
    expect(screen.queryByText(PLAINTIFF.sourcePath)).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: '关闭' }));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  test('the chosen role is the one sent', async () => {
    const { createMatter } = setup([UNDECIDED]);
    fireEvent.click(roleOf(UNDECIDED.name));
    fireEvent.click(await screen.findByRole('option', { name: '被告代理' }, SLOW_RENDER));
    fireEvent.click(screen.getByRole('button', { name: '创建云端案件' }));
    await waitFor(() => expect(createMatter).toHaveBeenCalledWith(expect.objectContaining({ caseType: 'civil', role: 'defendant' })), SLOW_RENDER);
  });

  test('removing a registration deletes it locally only', async () => {
    const { shell, createMatter, onChanged } = setup();
    fireEvent.click(within(rowOf(UNDECIDED.name)).getByRole('button', { name: '移除登记' }));
    expect(await screen.findByText(`已移除「${UNDECIDED.name}」的登记，源文件夹未改动`, {}, SLOW_RENDER)).toBeTruthy();
    expect(shell.calls).toEqual([['delete_local_case', { id: 'l-2' }]]);
    expect(createMatter).not.toHaveBeenCalled();
    expect(onChanged).toHaveBeenCalledTimes(1);
  });

  test.each([
    ['the cloud refuses', 'create', new ApiError({ message: '没有权限执行此操作', status: 403, code: 'FORBIDDEN' }), '没有权限执行此操作'],
    ['the bridge refuses', 'remove', '删除本地登记失败：database is locked', '删除本地登记失败：database is locked'],
    ['a failure without text', 'create', new TypeError('x'), '操作失败，请重试'],
  ])('a failure shows on the error line with the name when %s; nothing is rolled back', async (_case, action, failure, message) => {
    const { shell, createMatter, onChanged } = setup([PLAINTIFF]);
    if (action === 'create') createMatter.mockRejectedValueOnce(failure);
    else shell.handle('delete_local_case', () => Promise.reject(failure));
    fireEvent.click(screen.getByRole('button', { name: action === 'create' ? '创建云端案件' : '移除登记' }));
    expect(await screen.findByText(`「${PLAINTIFF.name}」：${message}`, {}, SLOW_RENDER)).toBeTruthy();
    expect(shell.names().filter((name) => name === 'delete_local_case')).toHaveLength(action === 'remove' ? 1 : 0);
    expect(onChanged).not.toHaveBeenCalled();
    expect(isDisabled(screen.getByRole('button', { name: '创建云端案件' }))).toBe(false);
  });
});
