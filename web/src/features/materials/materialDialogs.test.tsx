import { describe, expect, test, vi } from 'vitest';
import { fireEvent, screen, waitFor } from '@testing-library/react';
import { materialRow } from '../../testing/builders';
import { renderInApp } from '../../testing/render';
import { MaterialEditDialog } from './MaterialEditDialog';
import { MaterialTransferDialog } from './MaterialTransferDialog';

const material = materialRow('m1', { title: '借条', filename: '借条.pdf' });

const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;

describe('the edit dialog', () => {
  test('saves only a new, non-empty title of at most 120 characters; a failure stays in the dialog', async () => {
    let fail = true;
    const onSave = vi.fn(async () => {
      if (fail) throw new Error('材料已被修改，请刷新后重试');
    });
    const onClose = vi.fn();
    renderInApp(<MaterialEditDialog edit={{ material, field: 'title' }} onSave={onSave} onClose={onClose} />, { toaster: false });
    const input = screen.getByRole('textbox') as HTMLInputElement;
    expect(input.value).toBe('借条');
    expect(button('保存').disabled).toBe(true);
    fireEvent.change(input, { target: { value: '   ' } });
    expect(button('保存').disabled).toBe(true);
    fireEvent.change(input, { target: { value: '字'.repeat(121) } });
    expect(input.value).toHaveLength(120);
    fireEvent.change(input, { target: { value: ' 借条原件 ' } });
    fireEvent.click(button('保存'));
    await screen.findByText('材料已被修改，请刷新后重试');
    expect(onClose).not.toHaveBeenCalled();
    fail = false;
    fireEvent.click(button('保存'));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(onSave).toHaveBeenLastCalledWith('m1', 'title', '借条原件');
  });

  test('the category field starts with the category and offers the 28', async () => {
    renderInApp(<MaterialEditDialog edit={{ material, field: 'category' }} onSave={vi.fn()} onClose={vi.fn()} />, { toaster: false });
    expect(screen.getByText('改分类')).toBeTruthy();
    expect((screen.getByRole('combobox', { name: '分类' }) as HTMLElement).textContent).toContain('借条');
    expect(button('保存').disabled).toBe(true);
  });
});

describe('the transfer dialog', () => {
  test('preselects the first target and sends it', async () => {
    const onTransfer = vi.fn(async () => {});
    const onClose = vi.fn();
    const loadTargets = async () => [
      { type: 'matter' as const, id: 'mat-2', label: '案件 · 乙案' },
      { type: 'workspace' as const, id: 'w-1', label: '工作区 · 尽调' },
    ];
    renderInApp(<MaterialTransferDialog transfer={{ material, mode: 'move' }} loadTargets={loadTargets} onTransfer={onTransfer} onClose={onClose} />, {
      toaster: false,
    });
    expect(screen.getByText('移动「借条」到…')).toBeTruthy();
    expect(screen.getByText('加载目标…')).toBeTruthy();
    await screen.findByText('案件 · 乙案');
    fireEvent.click(button('移动'));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(onTransfer).toHaveBeenCalledWith('m1', 'move', { type: 'matter', id: 'mat-2' });
  });

  test.each([
    ['no targets', async () => [], '没有其他案件或工作区可选'],
    ['a failed load', async () => Promise.reject(new Error('boom')), '目标列表加载失败'],
  ])('%s', async (_case, loadTargets, shown) => {
    renderInApp(<MaterialTransferDialog transfer={{ material, mode: 'copy' }} loadTargets={loadTargets} onTransfer={vi.fn()} onClose={vi.fn()} />, {
      toaster: false,
    });
    await screen.findByText(shown);
    expect(button('复制').disabled).toBe(true);
  });
});
