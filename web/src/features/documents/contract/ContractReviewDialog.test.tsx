import { describe, expect, test, vi } from 'vitest';
import { fireEvent, screen, waitFor } from '@testing-library/react';
import { renderInApp } from '../../../testing/render';
import { ContractReviewDialog } from './ContractReviewDialog';

// Queries include hidden elements: under happy-dom tabster may mark the open dialog aria-hidden.
const hidden = { hidden: true } as const;

function setup() {
  const create = vi.fn(async () => ({ workspace: { id: 'w1', title: '租赁合同', kind: 'contract-review' } }));
  const files = {
    uploadCredential: vi.fn(async () => ({ upload: { host: 'http://store.test', fields: {} }, file: { id: 'f-7' } })),
    confirm: vi.fn(async () => ({ id: 'f-7' })),
  };
  const onCreated = vi.fn();
  const onClose = vi.fn();
  renderInApp(<ContractReviewDialog open api={{ contractReviews: { create }, files } as never} onClose={onClose} onCreated={onCreated} />);
  return { create, files, onCreated, onClose };
}

describe('the contract-review dialog', () => {
  test('a blank paste is refused and nothing is sent', async () => {
    const { create } = setup();
    fireEvent.click(await screen.findByRole('radio', { name: '粘贴文本', ...hidden }));
    fireEvent.change(screen.getByPlaceholderText('把合同正文粘贴进来'), { target: { value: '   ' } });
    fireEvent.click(screen.getByRole('button', { name: '开始审查', ...hidden }));
    expect(await screen.findByText('请粘贴合同正文，或改用上传文件')).toBeTruthy();
    expect(create).not.toHaveBeenCalled();
  });

  test('file mode without a file asks for one', async () => {
    const { create } = setup();
    fireEvent.click(await screen.findByRole('button', { name: '开始审查', ...hidden }));
    expect(await screen.findByText('请先选择合同文件，或改用粘贴文本')).toBeTruthy();
    expect(create).not.toHaveBeenCalled();
  });

  test('a pasted contract is sent trimmed with neutral and standard, and the workspace goes to the caller', async () => {
    const { create, onCreated, onClose } = setup();
    fireEvent.click(await screen.findByRole('radio', { name: '粘贴文本', ...hidden }));
    fireEvent.change(screen.getByPlaceholderText('把合同正文粘贴进来'), { target: { value: ' 第一条 租金 ' } });
    fireEvent.click(screen.getByRole('button', { name: '开始审查', ...hidden }));
    await waitFor(() => expect(onCreated).toHaveBeenCalledWith(expect.objectContaining({ id: 'w1' })));
    expect(create).toHaveBeenCalledWith({ idempotencyKey: expect.any(String), stance: 'neutral', presetKey: 'standard', text: '第一条 租金' });
    expect(onClose).toHaveBeenCalled();
  });

  test('a refused create keeps the dialog open with the failure', async () => {
    const { create, onClose } = setup();
    create.mockRejectedValueOnce(new Error('boom'));
    fireEvent.click(await screen.findByRole('radio', { name: '粘贴文本', ...hidden }));
    fireEvent.change(screen.getByPlaceholderText('把合同正文粘贴进来'), { target: { value: '第一条' } });
    fireEvent.click(screen.getByRole('button', { name: '开始审查', ...hidden }));
    expect(await screen.findByText('发起审查失败')).toBeTruthy();
    expect(onClose).not.toHaveBeenCalled();
  });
});
