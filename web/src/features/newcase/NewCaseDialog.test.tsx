import { act, fireEvent, screen, within } from '@testing-library/react';
import type { CloudApi } from '@vemo/norvane-api';
import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { renderInApp } from '../../testing/render';
import { NewCaseDialog } from './NewCaseDialog';
import { createNewCaseStore, PARSE_DELAY_MS, type NewCaseCalls } from './newCaseStore';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

test('a pasted narrative marks type, role and cause as recognised, keeps the typed title, and warns on an unmodelled track', async () => {
  const calls = {
    extractCaseMeta: vi.fn(async () => ({ suggestedRole: 'defendant', causeName: '买卖合同纠纷', ourParty: '某某有限公司' })),
    searchCauses: vi.fn(async (_type: string, name: string) => [{ code: 'c-1', name, ancestors: [] }]),
    createMatter: vi.fn(),
    updateMatter: vi.fn(),
    createDraft: vi.fn(),
    createChatDraft: vi.fn(),
    uploadAndRecognize: vi.fn(),
  };
  const store = createNewCaseStore({ calls: calls as unknown as NewCaseCalls, now: () => new Date(2026, 2, 5), newUuid: () => 'u' });
  const main = { caseCauses: vi.fn(async () => []) } as unknown as CloudApi['main'];
  renderInApp(
    <NewCaseDialog open store={store} main={main} tracks={{ 'civil:plaintiff': null, 'civil:defendant': null }} onClose={vi.fn()} onSave={vi.fn()} />,
  );
  const dialog = within(screen.getByRole('dialog', { name: '新建案件' }));
  expect(dialog.getByRole('button', { name: '创建案件' }).hasAttribute('disabled')).toBe(true);
  expect(dialog.getByText('这条程序线尚未建模，期限暂不自动生成')).toBeTruthy();

  fireEvent.change(dialog.getByRole('textbox', { name: /案件标题/ }), { target: { value: '我的标题' } });
  fireEvent.change(dialog.getByRole('textbox', { name: '案情原文' }), { target: { value: '刘某诉某某有限公司买卖合同纠纷，（2024）京0105民初12345号，我方是被告' } });
  expect(dialog.getByRole('button', { name: '创建案件并解析案情' })).toBeTruthy();
  await act(async () => {
    await vi.advanceTimersByTimeAsync(PARSE_DELAY_MS);
  });
  // Type and role carry the badge; the typed title does not; the cause says so in its hint.
  expect(dialog.getAllByText('已自动识别')).toHaveLength(2);
  expect(dialog.getByText('已选：买卖合同纠纷 · 已自动识别')).toBeTruthy();
  expect((dialog.getByRole('textbox', { name: /案件标题/ }) as HTMLInputElement).value).toBe('我的标题');
  expect(dialog.getByRole('combobox', { name: '我方角色' }).textContent).toContain('被告');
  store.dispose();
});
