import { beforeEach, describe, expect, test, vi } from 'vitest';
import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { installFakeCloud, ok, type FakeAnswer } from '../../testing/cloud/fakeCloud';
import { renderInApp } from '../../testing/render';
import { ChangePasswordDialog, EditProfileDialog, JoinFirmDialog } from './AccountDialogs';
import { createSessionServices, type SessionServices } from './sessionServices';

const storedProfile = { name: '张明', firm: '明理律师事务所', licenseNo: '', phone: null, title: '执业律师' };

let services: SessionServices;
let sessionStore: SessionServices['session'];
beforeEach(() => {
  services = createSessionServices();
  sessionStore = services.session;
  sessionStore.commit({ token: 'tok-1', tenantId: 't-a', email: 'zhang@example.cn' });
});

function inFluent(node: React.ReactNode) {
  return renderInApp(node, { session: services });
}

function field(label: string): HTMLInputElement {
  return screen.getByLabelText(label, { selector: 'input' }) as HTMLInputElement;
}

function button(name: string): HTMLButtonElement {
  return screen.getByRole('button', { name }) as HTMLButtonElement;
}

describe('edit profile', () => {
  async function openWithProfile(save: () => FakeAnswer | Promise<FakeAnswer> = () => ok({ email: 'zhang@example.cn', personalTenantId: 'p', profile: {} })) {
    const cloud = installFakeCloud({
      'GET /api/iam/users/me': () => ok({ email: 'zhang@example.cn', personalTenantId: 'p', profile: storedProfile }),
      'PUT /api/iam/users/me/profile': save,
    });
    await services.caches.loadProfile();
    const onClose = vi.fn();
    inFluent(<EditProfileDialog open onClose={onClose} />);
    return { cloud, onClose };
  }

  test('opens prefilled, and unchanged or blank fields leave nothing to save', async () => {
    await openWithProfile();
    expect(field('姓名').value).toBe('张明');
    expect(field('职务').value).toBe('执业律师');
    expect(button('保存').disabled).toBe(true);
    fireEvent.change(field('姓名'), { target: { value: '  张明 ' } });
    fireEvent.change(field('律所'), { target: { value: '   ' } });
    expect(button('保存').disabled).toBe(true);
    fireEvent.change(field('手机'), { target: { value: 'x'.repeat(101) } });
    expect(button('保存').disabled).toBe(true);
  });

  test('saves only the changed, filled-in fields, trimmed', async () => {
    const { cloud, onClose } = await openWithProfile();
    fireEvent.change(field('律所'), { target: { value: '' } });
    fireEvent.change(field('执业证号'), { target: { value: ' 11101201810123456 ' } });
    fireEvent.change(field('手机'), { target: { value: '13800000000' } });
    await act(async () => {
      fireEvent.click(button('保存'));
    });
    expect(cloud.requests.at(-1)?.body).toEqual({ licenseNo: '11101201810123456', phone: '13800000000' });
    expect((await screen.findAllByText('资料已保存')).length).toBeGreaterThan(0);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  test('cannot be dismissed while saving, and a failure stays in the dialog', async () => {
    let answer: (a: FakeAnswer) => void = () => {};
    const { onClose } = await openWithProfile(() => new Promise((resolve) => (answer = resolve)));
    fireEvent.change(field('职务'), { target: { value: '合伙人' } });
    fireEvent.click(button('保存'));
    expect(button('保存中…').disabled).toBe(true);
    expect(button('取消').disabled).toBe(true);
    fireEvent.keyDown(field('职务'), { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
    await act(async () => answer({ status: 500, body: {} }));
    expect(await screen.findByText('服务暂时不可用，请稍后再试')).toBeTruthy();
    expect(onClose).not.toHaveBeenCalled();
  });
});

describe('change password', () => {
  test('sends the code for the signed-in e-mail and checks the new password locally', async () => {
    const cloud = installFakeCloud({
      'POST /api/iam/email-verifications': () => ok({ verificationId: 'v-9' }),
      'PUT /api/iam/users/me/password': () => ok(),
    });
    const onClose = vi.fn();
    inFluent(<ChangePasswordDialog open onClose={onClose} email="zhang@example.cn" />);
    expect(screen.getByText('验证码发到登录邮箱 zhang@example.cn；修改后当前设备保持登录，其他设备需重新登录。')).toBeTruthy();
    await act(async () => {
      fireEvent.click(button('发送验证码'));
    });
    expect(cloud.requests[0].body).toEqual({ email: 'zhang@example.cn', purpose: 'password' });
    expect((await screen.findAllByText('验证码已发送到登录邮箱')).length).toBeGreaterThan(0);
    fireEvent.change(screen.getByPlaceholderText('邮件里的 6 位验证码'), { target: { value: ' 654321 ' } });
    fireEvent.change(field('新密码（至少 8 位）'), { target: { value: 'new-pass-1' } });
    fireEvent.change(field('确认新密码'), { target: { value: 'new-pass-2' } });
    fireEvent.click(button('确认修改'));
    expect(screen.getByText('两次输入的密码不一致')).toBeTruthy();
    fireEvent.change(field('确认新密码'), { target: { value: 'new-pass-1' } });
    await act(async () => {
      fireEvent.keyDown(field('确认新密码'), { key: 'Enter', keyCode: 13 });
    });
    expect(cloud.requests[1].body).toEqual({ verificationId: 'v-9', code: '654321', password: 'new-pass-1' });
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect((await screen.findAllByText('密码已修改')).length).toBeGreaterThan(0);
  });
});

describe('join a firm', () => {
  test.each<[string, FakeAnswer, string, boolean]>([
    ['success names the role', ok({ role: 'member' }), '已加入律所 · 角色 member', true],
    ['a refused code shows the service text', { status: 404, body: { message: '邀请码无效或已过期' } }, '邀请码无效或已过期', false],
    ['a network failure shows the client text', 'network-failure', '网络不可用', false],
  ])('%s', async (_name, answer, text, closes) => {
    const cloud = installFakeCloud({ 'POST /api/iam/users/me/memberships': () => answer });
    const onClose = vi.fn();
    inFluent(<JoinFirmDialog open onClose={onClose} />);
    expect(button('加入律所').disabled).toBe(true);
    fireEvent.change(field('邀请码'), { target: { value: '  INV-42 ' } });
    await act(async () => {
      fireEvent.click(button('加入律所'));
    });
    expect(cloud.requests[0].body).toEqual({ token: 'INV-42' });
    expect((await screen.findAllByText(text)).length).toBeGreaterThan(0);
    expect(onClose).toHaveBeenCalledTimes(closes ? 1 : 0);
    expect(sessionStore.current().tenantId).toBe('t-a');
  });
});
