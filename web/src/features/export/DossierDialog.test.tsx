import { describe, expect, test, vi } from 'vitest';
import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import type { Dossier } from '@vemo/doc-export';
import { UNREADABLE_REASON, UNSUPPORTED_REASON } from '@vemo/doc-export/reasons';
import { SAVE_REFUSED, saveCaseFile } from '../../platform/caseBridge';
import { deferred } from '../../testing/fakeShell';
import { renderInApp } from '../../testing/render';
import { DossierDialog, NO_CLOUD_MATERIALS } from './DossierDialog';
import { DETAIL_NOT_LOADED, type DossierCase, type DossierMaterial, type DossierRunDeps } from './dossierRun';

const material = (id: string, contentType: string, extra: Partial<DossierMaterial> = {}): DossierMaterial => ({
  id,
  fileId: `f-${id}`,
  title: `材料${id}`,
  filename: `file-${id}`,
  contentType,
  category: '证据',
  updatedAt: '2026-03-05T10:00:00Z',
  ...extra,
});

const caseInfo: DossierCase = { title: '张三/李四 ', caseNo: null, court: '某法院', cause: null, caseType: '民事', role: '原告代理' };
const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;

function setup(overrides: Partial<DossierRunDeps> = {}, props: { caseInfo?: DossierCase | null; materials?: DossierMaterial[]; matterId?: string | null } = {}) {
  const built: Dossier[] = [];
  const deps: DossierRunDeps = {
    listParties: vi.fn(async () => [{ name: '张三', side: 'ours', role: 'plaintiff' }]),
    downloadUrl: vi.fn(async (fileId: string) => ({ url: `http://store.test/${fileId}` })),
    fetchFile: vi.fn(async (url: string) => (url.endsWith('f-broken') ? new Response('gone', { status: 404 }) : new Response(new Uint8Array([37, 80, 68, 70])))),
    build: vi.fn(async (dossier: Dossier) => {
      built.push(dossier);
      return { bytes: new Uint8Array([1, 2, 3]), uncovered: [] };
    }),
    save: vi.fn(async (fileName: string) => `/home/u/Downloads/${fileName}`),
    ...overrides,
  };
  const onClose = vi.fn();
  const reveal = vi.fn();
  renderInApp(
    <DossierDialog
      open
      onClose={onClose}
      matterId={props.matterId === undefined ? 'm1' : props.matterId}
      materials={props.materials ?? [material('1', 'application/pdf'), material('2', 'image/jpeg', { title: '' }), material('3', 'application/msword'), material('broken', 'image/png')]}
      caseInfo={props.caseInfo === undefined ? caseInfo : props.caseInfo}
      loadSummary={async () => '## 结案'}
      deps={deps}
      reveal={reveal}
    />,
  );
  return { deps, built, onClose, reveal };
}

describe('the dossier dialog', () => {
  test('lists every material checked with its treatment, and fills the summary from the overview', async () => {
    setup();
    expect(screen.getByText('材料 · 已选 4 / 4')).toBeTruthy();
    expect(screen.getByRole('checkbox', { name: 'file-2' })).toBeTruthy();
    expect(screen.getByText('证据 · 合并原件')).toBeTruthy();
    expect(screen.getAllByText('证据 · 整页图片')).toHaveLength(2);
    expect(screen.getByText('证据 · 占位页')).toBeTruthy();
    await waitFor(() => expect((screen.getByRole('textbox', { name: '办案小结' }) as HTMLTextAreaElement).value).toBe('## 结案'));
  });

  test('builds the dossier from the checked materials in order, saves it and offers to reveal it', async () => {
    const { deps, built, onClose, reveal } = setup();
    await waitFor(() => expect((screen.getByRole('textbox', { name: '办案小结' }) as HTMLTextAreaElement).value).toBe('## 结案'));
    fireEvent.click(screen.getByRole('checkbox', { name: '材料3' }));
    expect(screen.getByText('材料 · 已选 3 / 4')).toBeTruthy();
    fireEvent.click(button('生成卷宗 PDF'));
    await screen.findByText('已保存「张三_李四 · 卷宗.pdf」');
    expect(onClose).toHaveBeenCalled();
    expect(deps.save).toHaveBeenCalledWith('张三_李四 · 卷宗.pdf', expect.any(Blob));
    expect(built[0]).toMatchObject({ title: '张三/李四 ', court: '某法院', parties: [{ name: '张三', side: '我方', role: '原告' }], summaryMarkdown: '## 结案' });
    expect(built[0].documents.map((d) => [d.title, d.date, d.source.kind === 'placeholder' ? d.source.reason : d.source.kind])).toEqual([
      ['材料1', '3月5日', 'pdf'],
      ['file-2', '3月5日', 'image'],
      ['材料broken', '3月5日', UNREADABLE_REASON],
    ]);
    // The dialog stays open in this test (its parent closes it), so the toast is outside the accessible tree.
    fireEvent.click(screen.getByText('在文件夹中显示'));
    expect(reveal).toHaveBeenCalledWith('/home/u/Downloads/张三_李四 · 卷宗.pdf');
  });

  test('shows each step, and cannot be closed or changed while it works', async () => {
    const layout = deferred<{ bytes: Uint8Array; uncovered: string[] }>();
    const download = deferred<{ url: string }>();
    const { onClose } = setup({ downloadUrl: vi.fn(() => download.promise), build: vi.fn(() => layout.promise) }, { materials: [material('1', 'application/pdf')] });
    fireEvent.click(button('生成卷宗 PDF'));
    expect(screen.getByRole('status').textContent).toBe('准备中…');
    await screen.findByText('下载原件 1 / 1');
    // Still focusable, so the focus does not drop out of the dialog while it works.
    expect(button('生成卷宗 PDF').getAttribute('aria-disabled')).toBe('true');
    expect(button('生成卷宗 PDF').disabled).toBe(false);
    expect(button('取消').disabled).toBe(true);
    expect((screen.getByRole('checkbox', { name: '材料1' }) as HTMLInputElement).disabled).toBe(true);
    fireEvent.keyDown(screen.getByRole('dialog'), { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
    await act(async () => download.resolve({ url: 'http://store.test/x' }));
    await screen.findByText('排版中…');
    await act(async () => layout.resolve({ bytes: new Uint8Array([1]), uncovered: ['㐀', '①'] }));
    await screen.findByText('卷宗里这些字符没有可用的字体，显示为方框：㐀 ①');
    expect(onClose).toHaveBeenCalled();
  });

  test.each([
    ['the matter detail not loaded', { caseInfo: null }, {}, DETAIL_NOT_LOADED],
    ['a failing layout falls back to the general text', {}, { build: vi.fn(async () => Promise.reject(new TypeError())) }, '生成卷宗失败'],
    ['the browser refuses to save', {}, { save: saveCaseFile.bind(null, null) }, SAVE_REFUSED],
  ])('%s: an error toast and the dialog stays', async (_name, props, deps, message) => {
    const { onClose } = setup(deps as Partial<DossierRunDeps>, props);
    fireEvent.click(button('生成卷宗 PDF'));
    await screen.findByText(message);
    expect(onClose).not.toHaveBeenCalled();
    expect(button('生成卷宗 PDF').disabled).toBe(false);
  });

  test('a parties failure gives none, and an unsupported format becomes its placeholder', async () => {
    const { built } = setup({ listParties: vi.fn(async () => Promise.reject(new Error('down'))) }, { materials: [material('3', 'text/plain')] });
    fireEvent.click(button('生成卷宗 PDF'));
    await screen.findByText('已保存「张三_李四 · 卷宗.pdf」');
    expect(built[0].parties).toEqual([]);
    expect(built[0].documents[0].source).toEqual({ kind: 'placeholder', reason: UNSUPPORTED_REASON });
  });

  test.each([
    ['nothing checked', { materials: [] as DossierMaterial[] }, NO_CLOUD_MATERIALS],
    ['no matter id', { matterId: null }, null],
  ])('生成卷宗 PDF is disabled with %s', (_name, props, text) => {
    setup({}, props);
    expect(button('生成卷宗 PDF').disabled).toBe(true);
    if (text) expect(screen.getByText(text)).toBeTruthy();
  });
});
