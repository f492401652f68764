import { beforeEach, expect, test, vi } from 'vitest';
import { fireEvent, screen, waitFor } from '@testing-library/react';
import type { CloudApi } from '@vemo/norvane-api';
import { createCloudApi } from '../../cloud/cloudApi';
import { installFakeCloud, type FakeCloud } from '../../testing/cloud/fakeCloud';
import { renderInApp } from '../../testing/render';
import { FeedbackDialog } from './FeedbackDialog';
import { FEEDBACK_BLANK } from './feedback';

let api: CloudApi;
let cloud: FakeCloud;

beforeEach(() => {
  api = createCloudApi({ getToken: () => 'tok', getTenantId: () => 't-a', signOutLocally: () => {} }, '');
  cloud = installFakeCloud({ 'POST /api/main/tenants/t-a/feedback': () => ({ status: 201, body: { id: 'f1', status: 'new' } }) });
});

function renderDialog(pageRef: string | null = 'case-7') {
  const onClose = vi.fn();
  const onSubmitted = vi.fn();
  renderInApp(<FeedbackDialog api={api} open pageRef={pageRef} onClose={onClose} onSubmitted={onSubmitted} />);
  const text = screen.getByPlaceholderText('发生了什么、你期望的结果是什么…');
  return { text, onClose, onSubmitted };
}

test('names the page it came from and counts what is typed', () => {
  const { text } = renderDialog();
  expect(screen.getByText('问题、建议或内容纠错都可以写在这里；会附上当前页面「case-7」便于定位。')).toBeTruthy();
  expect(screen.getByText('0/2000')).toBeTruthy();
  fireEvent.change(text, { target: { value: '导出卡住了' } });
  expect(screen.getByText('5/2000')).toBeTruthy();
});

test('a text of spaces is refused and nothing is sent', async () => {
  const { text, onClose } = renderDialog();
  fireEvent.change(text, { target: { value: '   ' } });
  fireEvent.click(screen.getByRole('button', { name: '提交' }));
  expect(await screen.findByText(FEEDBACK_BLANK)).toBeTruthy();
  expect(cloud.requests).toHaveLength(0);
  expect(onClose).not.toHaveBeenCalled();
});

test('Ctrl+Enter in the text sends it with the category and page; success thanks, resets and closes', async () => {
  const { text, onClose, onSubmitted } = renderDialog();
  fireEvent.change(text, { target: { value: '导出卡住了' } });
  fireEvent.keyDown(text, { key: 'Enter' });
  expect(cloud.requests).toHaveLength(0);
  fireEvent.keyDown(text, { key: 'Enter', ctrlKey: true });
  expect(await screen.findAllByText('反馈已提交，感谢')).not.toHaveLength(0);
  expect(cloud.requests.map((r) => r.body)).toEqual([{ category: 'suggestion', text: '导出卡住了', pageRef: 'case-7' }]);
  expect(onSubmitted).toHaveBeenCalledTimes(1);
  expect(onClose).toHaveBeenCalledTimes(1);
  await waitFor(() => expect((text as HTMLTextAreaElement).value).toBe(''));
});

test('a refusal is shown in the form and the text stays', async () => {
  cloud = installFakeCloud({
    'POST /api/main/tenants/t-a/feedback': () => ({ status: 500, body: { message: 'boom' } }),
  });
  const { text, onClose } = renderDialog(null);
  expect(screen.getByText('问题、建议或内容纠错都可以写在这里。')).toBeTruthy();
  fireEvent.change(text, { target: { value: '导出卡住了' } });
  fireEvent.click(screen.getByRole('button', { name: '提交' }));
  await waitFor(() => expect(screen.getByRole('button', { name: '提交' }).hasAttribute('disabled')).toBe(false));
  expect(screen.queryAllByText('反馈已提交，感谢')).toHaveLength(0);
  expect((text as HTMLTextAreaElement).value).toBe('导出卡住了');
  expect(onClose).not.toHaveBeenCalled();
});
