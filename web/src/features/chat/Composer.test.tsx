import { describe, expect, test, vi } from 'vitest';
import { act, fireEvent, screen } from '@testing-library/react';
import { renderInApp } from '../../testing/render';
import { takeFiles, sendFileIds, type Attachment } from './attachments';
import { Composer } from './Composer';
import { fakeDictation } from '../../testing/fakeDictation';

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

describe('语音输入', () => {
  function setupVoice() {
    const voice = fakeDictation();
    const onSend = vi.fn();
    renderInApp(<Composer disabled={false} busy={false} onSend={onSend} onStop={vi.fn()} upload={vi.fn()} dictate={voice.dictate} />);
    const send = () => screen.getByRole('button', { name: '发送' });
    return { voice, onSend, send, field: screen.getByRole('textbox', { name: '输入问题' }) };
  }

  test('the heard text is appended to what is typed', () => {
    const { voice, field, onSend } = setupVoice();
    fireEvent.change(field, { target: { value: '借款期限' } });
    fireEvent.click(screen.getByRole('button', { name: '语音输入' }));
    expect(voice.calls.start).toHaveBeenCalledOnce();
    voice.hear('到期了吗');
    expect((field as HTMLTextAreaElement).value).toBe('借款期限到期了吗');
    expect(onSend).not.toHaveBeenCalled();
  });

  test.each([
    ['starting', true, '结束录音并发送'],
    ['recording', false, '结束录音并发送'],
    ['finishing', true, '结束录音并发送'],
    ['idle', true, '发送（Enter）'],
  ] as const)('while %s with an empty field the send button is disabled: %s, titled %s', (phase, disabled, title) => {
    const { voice, send } = setupVoice();
    voice.phase(phase);
    expect(send().hasAttribute('disabled')).toBe(disabled);
    expect(send().getAttribute('title')).toBe(title);
  });

  test('send while recording stops the dictation and sends once the final text has arrived', () => {
    const { voice, send, onSend } = setupVoice();
    voice.phase('recording');
    expect(screen.queryByRole('button', { name: '添加附件' })).toBeNull();
    fireEvent.click(send());
    expect(voice.calls.stop).toHaveBeenCalledOnce();
    expect(onSend).not.toHaveBeenCalled();
    voice.hear('2025');
    expect(onSend.mock.calls).toEqual([['2025', []]]);
    expect(screen.getByRole('button', { name: '添加附件' })).toBeTruthy();
  });

  test('a stop-and-send that heard nothing sends nothing', () => {
    const { voice, send, onSend } = setupVoice();
    voice.phase('recording');
    fireEvent.click(send());
    voice.phase('idle');
    expect(onSend).not.toHaveBeenCalled();
  });
});

test('the key references ride with every question, before the attachments', () => {
  const onSend = vi.fn();
  renderInApp(<Composer disabled={false} busy={false} onSend={onSend} onStop={vi.fn()} upload={vi.fn()} referenceIds={['f-3', 'f-7']} />);
  const field = screen.getByRole('textbox', { name: '输入问题' });
  for (const question of ['第一问', '第二问']) {
    fireEvent.change(field, { target: { value: question } });
    fireEvent.keyDown(field, { key: 'Enter' });
  }
  expect(onSend.mock.calls).toEqual([
    ['第一问', ['f-3', 'f-7']],
    ['第二问', ['f-3', 'f-7']],
  ]);
});

describe('引用案卷材料', () => {
  const material = (n: number) => ({ fileId: `m${n}`, title: `材料${n}号`, category: n % 2 === 0 ? '证据' : '诉讼文书' });

  function setupPanel({ materials = [material(1), material(2), material(3)], referenceIds = [] as string[] } = {}) {
    const onReference = vi.fn();
    const onSend = vi.fn();
    renderInApp(
      <Composer disabled={false} busy={false} onSend={onSend} onStop={vi.fn()} upload={vi.fn()} referenceIds={referenceIds} materials={materials} onReference={onReference} />,
    );
    const field = screen.getByRole('textbox', { name: '输入问题' }) as HTMLTextAreaElement;
    const panel = () => screen.queryByRole('dialog', { name: '引用案卷材料' });
    return { onReference, onSend, field, panel };
  }

  test('typing "@" opens the panel; picking references the material, drops the "@", closes and focuses the field', () => {
    const { onReference, field, panel } = setupPanel();
    fireEvent.change(field, { target: { value: '对照@' } });
    expect(panel()).not.toBeNull();
    expect(screen.getByText('选中的材料进「重点参考」，之后每轮提问都带上，直到你移除')).toBeTruthy();
    expect(screen.queryByRole('textbox', { name: '搜材料名或分类' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: /材料2号/ }));
    expect(onReference.mock.calls).toEqual([[material(2)]]);
    expect(field.value).toBe('对照');
    expect(panel()).toBeNull();
    expect(document.activeElement).toBe(field);
  });

  test('the button opens it too; a referenced material shows 已引用 and cannot be picked; Esc closes', () => {
    const { onReference, panel } = setupPanel({ referenceIds: ['m1'] });
    fireEvent.click(screen.getByRole('button', { name: '引用案卷材料' }));
    const taken = screen.getByRole('button', { name: /材料1号/ });
    expect(taken.textContent).toContain('已引用');
    expect(taken.hasAttribute('disabled')).toBe(true);
    fireEvent.click(taken);
    expect(onReference).not.toHaveBeenCalled();
    fireEvent.keyDown(panel()!, { key: 'Escape' });
    expect(panel()).toBeNull();
  });

  test('from 6 materials a search filters by title or category; no match and no materials have their texts', () => {
    setupPanel({ materials: [1, 2, 3, 4, 5, 6].map(material) });
    fireEvent.click(screen.getByRole('button', { name: '引用案卷材料' }));
    const search = screen.getByRole('textbox', { name: '搜材料名或分类' });
    fireEvent.change(search, { target: { value: '证据' } });
    expect(screen.getAllByRole('listitem').map((li) => li.textContent)).toEqual(['材料2号证据', '材料4号证据', '材料6号证据']);
    fireEvent.change(search, { target: { value: '判决书' } });
    expect(screen.getByText('没有匹配的材料')).toBeTruthy();
  });

  test('a case without materials says how to get some', () => {
    setupPanel({ materials: [] });
    fireEvent.click(screen.getByRole('button', { name: '引用案卷材料' }));
    expect(screen.getByText('案卷里还没有已归档的材料。先在「材料」里上传，归档后就能在这里引用。')).toBeTruthy();
  });

  test('with ten places taken picking is refused and the picker is disabled', () => {
    const { onReference } = setupPanel({ materials: [material(11)], referenceIds: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10].map((n) => `m${n}`) });
    expect(screen.getByRole('button', { name: '添加附件' }).hasAttribute('disabled')).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: '引用案卷材料' }));
    fireEvent.click(screen.getByRole('button', { name: /材料11号/ }));
    expect(onReference).not.toHaveBeenCalled();
    expect(screen.getByText('附件与重点参考合计最多 10 份')).toBeTruthy();
  });

  test('picking 4 files with 7 references keeps 3 and says so', async () => {
    const upload = vi.fn(async (file: File) => `id-${file.name}`);
    renderInApp(<Composer disabled={false} busy={false} onSend={vi.fn()} onStop={vi.fn()} upload={upload} referenceIds={['r1', 'r2', 'r3', 'r4', 'r5', 'r6', 'r7']} />);
    const input = document.querySelector('input[type="file"]') as HTMLInputElement;
    await act(async () => {
      fireEvent.change(input, { target: { files: ['a', 'b', 'c', 'd'].map((n) => new File([n], `${n}.pdf`)) } });
    });
    expect(upload.mock.calls.map(([file]) => file.name)).toEqual(['a.pdf', 'b.pdf', 'c.pdf']);
    expect(screen.getByText('最多附 10 个文件')).toBeTruthy();
  });

  test('in the general chat (no materials) an "@" opens nothing and no button is offered', () => {
    renderInApp(<Composer disabled={false} busy={false} onSend={vi.fn()} onStop={vi.fn()} upload={vi.fn()} />);
    fireEvent.change(screen.getByRole('textbox', { name: '输入问题' }), { target: { value: '问@' } });
    expect(screen.queryByRole('dialog', { name: '引用案卷材料' })).toBeNull();
    expect(screen.queryByRole('button', { name: '引用案卷材料' })).toBeNull();
  });
});
