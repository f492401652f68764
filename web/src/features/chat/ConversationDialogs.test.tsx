import { expect, test, vi } from 'vitest';
import { act, fireEvent, screen } from '@testing-library/react';
import { renderInApp } from '../../testing/render';
import { DeleteDialog, RenameDialog } from './ConversationDialogs';

test.each([
  ['旧标题', false],
  ['  旧标题  ', false],
  ['   ', false],
  ['新标题', true],
])('renaming "旧标题" to %j can be saved: %s', (title, enabled) => {
  renderInApp(<RenameDialog current="旧标题" onSave={vi.fn()} onClose={vi.fn()} />);
  fireEvent.change(screen.getByRole('textbox', { name: '标题' }), { target: { value: title } });
  expect((screen.getByRole('button', { name: '保存' }) as HTMLButtonElement).disabled).toBe(!enabled);
});

test('a failed rename stays open with its text; a saved one closes with the trimmed title', async () => {
  const onSave = vi.fn().mockRejectedValueOnce(new Error('x')).mockResolvedValueOnce(undefined);
  const onClose = vi.fn();
  renderInApp(<RenameDialog current="旧" onSave={onSave} onClose={onClose} />);
  fireEvent.change(screen.getByRole('textbox', { name: '标题' }), { target: { value: ' 新 ' } });
  await act(async () => fireEvent.click(screen.getByRole('button', { name: '保存' })));
  expect(screen.getByText('重命名失败，请重试')).toBeTruthy();
  expect(onClose).not.toHaveBeenCalled();
  await act(async () => fireEvent.click(screen.getByRole('button', { name: '保存' })));
  expect(onSave).toHaveBeenLastCalledWith('新');
  expect(onClose).toHaveBeenCalled();
});

test.each([
  [['合同问题'], '删除「合同问题」？'],
  [[''], '删除「对话」？'],
  [['a', 'b', 'c'], '删除选中的 3 个对话？'],
])('delete dialog for %j asks %s', (titles, heading) => {
  renderInApp(<DeleteDialog titles={titles} onDelete={vi.fn()} onClose={vi.fn()} />);
  expect(screen.getByText(heading)).toBeTruthy();
  expect(screen.getByText('会话与其中的问答记录一并删除，生成中的回答会被停止，不可恢复。')).toBeTruthy();
});
