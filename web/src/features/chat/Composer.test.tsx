import { expect, test, vi } from 'vitest';
import { act, fireEvent, screen } from '@testing-library/react';
import { renderInApp } from '../../testing/render';
import { takeFiles, sendFileIds, type Attachment } from './attachments';
import { Composer } from './Composer';

function setup(upload = vi.fn(async (file: File) => `id-${file.name}`)) {
  const onSend = vi.fn();
  renderInApp(<Composer disabled={false} busy={false} onSend={onSend} onStop={vi.fn()} upload={upload} />);
  return { onSend, field: screen.getByRole('textbox', { name: '输入问题' }), upload };
}

test.each([
  ['Enter', {}, true],
  ['Shift+Enter', { shiftKey: true }, false],
  ['Enter during an input-method composition', { isComposing: true }, false],
  ['Enter reported as key 229', { keyCode: 229 }, false],
])('%s sends: %s', (_name, init, sends) => {
  const { onSend, field } = setup();
  fireEvent.change(field, { target: { value: '  违约金过高怎么办 ' } });
  fireEvent.keyDown(field, { key: 'Enter', ...init });
  expect(onSend.mock.calls).toEqual(sends ? [['违约金过高怎么办', []]] : []);
});

test('uploaded attachments ride with the question; a failed upload shows its reason with retry and remove', async () => {
  const upload = vi.fn(async (file: File) => {
    if (file.name === 'bad.pdf' && upload.mock.calls.length === 2) throw new Error('对象存储拒绝了上传');
    return `id-${file.name}`;
  });
  const { onSend, field } = setup(upload);
  const input = document.querySelector('input[type="file"]') as HTMLInputElement;
  await act(async () => {
    fireEvent.change(input, { target: { files: [new File(['a'], 'good.pdf'), new File(['b'], 'bad.pdf')] } });
  });
  expect(screen.getByText('上传失败：对象存储拒绝了上传')).toBeTruthy();
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: '重试' }));
  });
  expect(screen.queryByText(/上传失败/)).toBeNull();
  fireEvent.change(field, { target: { value: '看附件' } });
  fireEvent.click(screen.getByRole('button', { name: '发送' }));
  expect(onSend).toHaveBeenCalledWith('看附件', ['id-good.pdf', 'id-bad.pdf']);
});

test('picking 4 files with 7 places taken keeps 3', () => {
  expect(takeFiles(['a', 'b', 'c', 'd'], 7)).toEqual({ taken: ['a', 'b', 'c'], cut: true });
  expect(takeFiles(['a'], 9)).toEqual({ taken: ['a'], cut: false });
  expect(takeFiles(['a'], 10)).toEqual({ taken: [], cut: true });
});

test('file ids: references first, then uploaded attachments, each once', () => {
  const a = (fileId: string | null): Attachment => ({ key: fileId ?? 'k', name: 'n', file: new File([], 'n'), fileId, error: null });
  expect(sendFileIds(['r1', 'x'], [a('x'), a(null), a('y')])).toEqual(['r1', 'x', 'y']);
});
