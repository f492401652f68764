import { beforeEach, describe, expect, test, vi } from 'vitest';
import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { installFakeCloud, ok } from '../../testing/cloud/fakeCloud';
import { renderInApp } from '../../testing/render';
import { EmailCodeField } from './EmailCodeField';
import { SignInPages } from './SignInPages';
import { createSessionServices, type SessionServices } from './sessionServices';

let services: SessionServices;
beforeEach(() => {
  services = createSessionServices();
});

function renderPages() {
  renderInApp(<SignInPages />, { session: services });
}

function type(label: string | RegExp, value: string) {
  fireEvent.change(screen.getByLabelText(label, { selector: 'input' }), { target: { value } });
}

function button(name: string): HTMLButtonElement {
  return screen.getByRole('button', { name }) as HTMLButtonElement;
}

describe('e-mail code field', () => {
  function renderField(email: string) {
    const onSent = vi.fn();
    const onSendFailed = vi.fn();
    const view = renderInApp(
      <EmailCodeField email={email} purpose="registration" code="" onCodeChange={() => {}} onSent={onSent} onSendFailed={onSendFailed} />,
      { session: services },
    );
    return { onSent, onSendFailed, view };
  }

  test.each([
    ['', true],
    ['lawyer', true],
    ['  ', true],
    [' lawyer@', false],
  ])('with the e-mail %j the button is disabled: %s', (email, disabled) => {
    renderField(email);
    expect(button('发送验证码').disabled).toBe(disabled);
  });

  test('a sent code hands over its id and locks the button for 60 seconds', async () => {
    vi.useFakeTimers();
    const cloud = installFakeCloud({ 'POST /api/iam/email-verifications': () => ok({ verificationId: 'v-7' }) });
    const { onSent } = renderField(' lawyer@example.cn ');
    await act(async () => {
      fireEvent.click(button('发送验证码'));
    });
    expect(cloud.requests[0].body).toEqual({ email: 'lawyer@example.cn', purpose: 'registration' });
    expect(onSent).toHaveBeenCalledWith('v-7');
    expect(button('60 秒后重发').disabled).toBe(true);
    await act(async () => {
      vi.advanceTimersByTime(59_000);
    });
    expect(button('1 秒后重发').disabled).toBe(true);
    await act(async () => {
      vi.advanceTimersByTime(1_000);
    });
    expect(button('发送验证码').disabled).toBe(false);
  });

  test('a failed send reports the message and starts no countdown', async () => {
    installFakeCloud({ 'POST /api/iam/email-verifications': () => ({ status: 429 }) });
    const { onSent, onSendFailed } = renderField('lawyer@example.cn');
    await act(async () => {
      fireEvent.click(button('发送验证码'));
    });
    expect(onSendFailed).toHaveBeenCalledWith('请求过于频繁，请稍后再试');
    expect(onSent).not.toHaveBeenCalled();
    expect(button('发送验证码').disabled).toBe(false);
  });
});

describe('login page', () => {
  test('an e-mail of the wrong shape is refused locally', () => {
    const cloud = installFakeCloud({});
    renderPages();
    type('邮箱', 'lawyer@example');
    type('密码', 'secret123');
    fireEvent.click(button('登录'));
    expect(screen.getByText('请输入正确的邮箱地址')).toBeTruthy();
    expect(cloud.requests).toHaveLength(0);
  });

  test('a failed sign-in shows the service message in the error bar', async () => {
    installFakeCloud({ 'POST /api/iam/sessions': () => ({ status: 401, body: { message: '邮箱或密码错误' } }) });
    renderPages();
    type('邮箱', 'lawyer@example.cn');
    expect(button('登录').disabled).toBe(true);
    type('密码', 'wrong-password');
    fireEvent.click(button('登录'));
    expect(await screen.findByText('邮箱或密码错误')).toBeTruthy();
    expect(button('登录').disabled).toBe(false);
  });

  test('the e-mail typed on the login page carries into the reset page', () => {
    renderPages();
    type('邮箱', 'lawyer@example.cn');
    fireEvent.click(button('忘记密码？'));
    expect(screen.getByRole('heading', { name: '重设密码' })).toBeTruthy();
    expect((screen.getByLabelText('邮箱') as HTMLInputElement).value).toBe('lawyer@example.cn');
  });
});

describe('register page', () => {
  async function reachCodeSent() {
    const cloud = installFakeCloud({
      'POST /api/iam/email-verifications': () => ok({ verificationId: 'v-1' }),
      'POST /api/iam/users': () => ok({}),
    });
    renderPages();
    fireEvent.click(button('没有账号？邮箱注册'));
    type('邮箱', 'new@example.cn');
    await act(async () => {
      fireEvent.click(button('发送验证码'));
    });
    return cloud;
  }

  test('a sent code locks the e-mail and shows the toast', async () => {
    await reachCodeSent();
    expect((await screen.findAllByText('验证码已发送，请查收邮件')).length).toBeGreaterThan(0);
    expect((screen.getByLabelText('邮箱') as HTMLInputElement).disabled).toBe(true);
  });

  test.each([
    ['1234567', '1234567', '密码至少 8 位'],
    ['12345678', '12345679', '两次输入的密码不一致'],
  ])('password %j confirmed as %j is refused with %s and nothing is sent', async (password, confirm, message) => {
    const cloud = await reachCodeSent();
    type(/^验证码/, '123456');
    type('密码（至少 8 位）', password);
    type('确认密码', confirm);
    fireEvent.click(button('注册并登录'));
    expect(screen.getByText(message)).toBeTruthy();
    expect(cloud.calls()).toEqual(['POST /api/iam/email-verifications']);
  });

  test('the submit button waits for a sent code and a typed code', async () => {
    installFakeCloud({ 'POST /api/iam/email-verifications': () => ok({ verificationId: 'v-1' }) });
    renderPages();
    fireEvent.click(button('没有账号？邮箱注册'));
    type('邮箱', 'new@example.cn');
    type(/^验证码/, '123456');
    type('密码（至少 8 位）', '12345678');
    type('确认密码', '12345678');
    expect(button('注册并登录').disabled).toBe(true);
    await act(async () => {
      fireEvent.click(button('发送验证码'));
    });
    await waitFor(() => expect(button('注册并登录').disabled).toBe(false));
    type(/^验证码/, '  ');
    expect(button('注册并登录').disabled).toBe(true);
  });
});
