import { describe, expect, test, vi } from 'vitest';
import { fireEvent, screen, waitFor } from '@testing-library/react';
import { workspaceOf } from '../../features/workspaces/workspaceModel';
import { renderInApp } from '../../testing/render';
import { AttachDialog } from './AttachDialog';
import { NewWorkspaceDialog } from './NewWorkspaceDialog';
import { RenameWorkspaceDialog } from './RenameWorkspaceDialog';

const workspace = workspaceOf({ id: 'w1', title: '张三 · 借款来访', kind: 'consultation', status: 'active', updatedAt: '', version: 3 });

describe('new workspace', () => {
  test('an empty title is refused with an example and no request; a title creates a consultation', async () => {
    const create = vi.fn(async (body: { title: string; kind: string }) => ({ id: 'w9', ...body, status: 'active', version: 1 }));
    const onCreated = vi.fn();
    renderInApp(<NewWorkspaceDialog open workspaces={{ create }} onClose={() => {}} onCreated={onCreated} />);
    expect(screen.getByRole('radio', { name: /接谈/ })).toHaveProperty('checked', true);
    fireEvent.click(screen.getByRole('button', { name: '创建' }));
    expect(await screen.findByText('请填写工作区标题，例如：张三 · 房屋租赁纠纷来访')).toBeTruthy();
    expect(create).not.toHaveBeenCalled();

    fireEvent.change(screen.getByPlaceholderText('来访人 · 事由'), { target: { value: '  李四 · 劳动争议  ' } });
    fireEvent.click(screen.getByRole('button', { name: '创建' }));
    await waitFor(() => expect(onCreated).toHaveBeenCalled());
    expect(create).toHaveBeenCalledWith({ title: '李四 · 劳动争议', kind: 'consultation' });
    expect(onCreated.mock.calls[0][0]).toMatchObject({ id: 'w9', kind: 'consultation' });
  });
});

describe('rename', () => {
  test('an unchanged title cannot be saved and sends nothing; a new one is sent with the version', async () => {
    const update = vi.fn(async () => ({}));
    const onRenamed = vi.fn();
    renderInApp(<RenameWorkspaceDialog workspace={workspace} workspaces={{ update }} onClose={() => {}} onRenamed={onRenamed} />);
    const save = screen.getByRole('button', { name: '保存' });
    expect(save).toHaveProperty('disabled', true);
    const field = screen.getByDisplayValue('张三 · 借款来访');
    fireEvent.change(field, { target: { value: '  ' } });
    expect(await screen.findByText('标题不能为空')).toBeTruthy();
    fireEvent.change(field, { target: { value: '张三 · 民间借贷' } });
    fireEvent.click(screen.getByRole('button', { name: '保存' }));
    await waitFor(() => expect(onRenamed).toHaveBeenCalled());
    expect(update).toHaveBeenCalledTimes(1);
    expect(update).toHaveBeenCalledWith('w1', { title: '张三 · 民间借贷', version: 3 });
  });
  test('Enter with the title unchanged closes without a request; Enter on an empty title keeps it open', async () => {
    const update = vi.fn(async () => ({}));
    const onClose = vi.fn();
    renderInApp(<RenameWorkspaceDialog workspace={workspace} workspaces={{ update }} onClose={onClose} onRenamed={() => {}} />);
    const field = screen.getByDisplayValue('张三 · 借款来访');
    fireEvent.change(field, { target: { value: ' ' } });
    fireEvent.keyDown(field, { key: 'Enter', keyCode: 13 });
    expect(await screen.findByText('标题不能为空')).toBeTruthy();
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.change(field, { target: { value: ' 张三 · 借款来访 ' } });
    fireEvent.keyDown(field, { key: 'Enter', keyCode: 13 });
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(update).not.toHaveBeenCalled();
  });
});

describe('attach', () => {
  test('without a cloud case 新建案件 is chosen, 已有案件 disabled, and a new case is asked for with its choices', async () => {
    const attach = vi.fn(async () => ({ matter: { id: 'm1', title: '张三 · 借款来访' }, moved: { parties: 1, materials: 0, documents: 0, tasks: 0 } }));
    const onAttached = vi.fn();
    renderInApp(<AttachDialog workspace={workspace} cases={[]} workspaces={{ attach }} onClose={() => {}} onAttached={onAttached} />);
    expect(screen.getByRole('radio', { name: '已有案件' })).toHaveProperty('disabled', true);
    expect(screen.getByRole('radio', { name: '新建案件' })).toHaveProperty('checked', true);
    expect(screen.getByRole('radio', { name: '原告代理' })).toHaveProperty('checked', true);
    fireEvent.click(screen.getByRole('button', { name: '归入案件' }));
    await waitFor(() => expect(onAttached).toHaveBeenCalled());
    expect(attach).toHaveBeenCalledWith('w1', { createMatter: { title: '张三 · 借款来访', caseType: 'civil', role: 'plaintiff' } });
  });

  test('with cloud cases the first one is preselected and sent by id', async () => {
    const attach = vi.fn(async () => ({ matter: { id: 'm2', title: '乙案' }, moved: { parties: 0, materials: 0, documents: 0, tasks: 0 } }));
    renderInApp(
      <AttachDialog
        workspace={workspace}
        cases={[
          { matterId: 'm2', name: '乙案', roleLabel: '原告代理' },
          { matterId: 'm3', name: '丙案', roleLabel: '被告代理' },
        ]}
        workspaces={{ attach }}
        onClose={() => {}}
        onAttached={() => {}}
      />,
    );
    expect(screen.getByRole('radio', { name: '已有案件' })).toHaveProperty('checked', true);
    expect(screen.getByRole('combobox', { name: '案件' }).textContent).toContain('乙案 · 原告代理');
    fireEvent.click(screen.getByRole('button', { name: '归入案件' }));
    await waitFor(() => expect(attach).toHaveBeenCalledWith('w1', { matterId: 'm2' }));
  });
});
