import { describe, expect, test } from 'vitest';
import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import type { DossierCalls } from '../../../features/export/dossierDeps';
import { caseFile, caseItem, fakeCaseDeps, fakeMaterialDeps } from '../../../testing/caseFakes';
import { deferred, installFakeShell } from '../../../testing/fakeShell';
import { renderInApp } from '../../../testing/render';
import { createCaseController, type CaseController } from '../caseController';
import { useMaterialRows } from '../useMaterialRows';
import { MaterialsTab, PICKER_ACCEPT } from './MaterialsTab';

// The dossier's own calls are tested with its dialog; here they only answer.
const dossierCalls = {
  container: () => ({ parties: { list: async () => [] } }),
  overview: { markdown: async () => ({ markdown: '## 小结' }) },
  files: { downloadUrl: async () => ({ url: 'http://store.test/f' }) },
} as unknown as DossierCalls;

function Tab({ controller }: { controller: CaseController }) {
  return <MaterialsTab controller={controller} materialRows={useMaterialRows(controller)} dossierCalls={dossierCalls} onReview={() => undefined} />;
}

const cloudRecord = (id: string, status = 'completed') => ({
  material: { id, fileId: `f-${id}`, title: `材料${id}`, version: 1, updatedAt: '2026-03-05T10:00:00Z' },
  analysis: { status, error: status === 'failed' ? 'Request timed out' : null },
  file: { filename: `材料${id}.pdf`, contentType: 'application/pdf' },
});

interface TabSetup {
  sourcePath?: string | null;
  files?: ReturnType<typeof caseFile>[];
  records?: unknown[];
}

async function renderTab({ sourcePath = '/案件/甲', files = [], records = [] }: TabSetup = {}) {
  const materials = fakeMaterialDeps();
  materials.calls.list.mockResolvedValue({ records: records as Record<string, unknown>[], total: records.length });
  const setup = fakeCaseDeps({ item: caseItem({ sourcePath, localId: sourcePath ? 'l-1' : null }), materials: materials.materials });
  setup.bridge.listCaseFiles.mockResolvedValue(files);
  const controller = createCaseController(setup.deps);
  await act(async () => {
    controller.open();
    await controller.reloadMaterials();
  });
  renderInApp(<Tab controller={controller} />, { toaster: false });
  return { ...setup, ...materials, controller };
}

const row = (name: string) => screen.getByRole('listitem', { name });
const buttonIn = (scope: HTMLElement, name: string | RegExp) => within(scope).getByRole('button', { name }) as HTMLButtonElement;
const page = (name: string | RegExp) => screen.getByRole('button', { name }) as HTMLButtonElement;
const disabled = (element: HTMLElement) => element.getAttribute('aria-disabled') === 'true' || (element as HTMLButtonElement).disabled;

describe('the materials tab', () => {
  test('rows by place with their actions and chips; a refused folder file cannot be uploaded', async () => {
    installFakeShell();
    await renderTab({ files: [caseFile('起诉状.pdf'), caseFile('照片.heic')], records: [cloudRecord('1'), cloudRecord('2', 'failed')] });
    expect(screen.getByText('材料 · 4')).toBeTruthy();
    expect(disabled(page('全部上传（2）'))).toBe(false);
    expect(disabled(buttonIn(row('起诉状.pdf'), '上传'))).toBe(false);
    expect(within(row('起诉状.pdf')).getByText('诉讼文书')).toBeTruthy();
    expect(disabled(buttonIn(row('照片.heic'), '上传'))).toBe(true);
    expect(buttonIn(row('照片.heic'), '在访达中显示')).toBeTruthy();
    expect(disabled(buttonIn(row('材料1'), '下载'))).toBe(false);
    expect(within(row('材料1')).getByText('已解析')).toBeTruthy();
    expect(buttonIn(row('材料1'), '从案件移除')).toBeTruthy();
    expect(within(row('材料2')).getByText('解析失败：解析超时')).toBeTruthy();
    expect(buttonIn(row('材料2'), '重新解析')).toBeTruthy();
    expect(within(row('材料1')).queryByRole('button', { name: '在访达中显示' })).toBeNull();
    expect(page('刷新')).toBeTruthy();
    expect(screen.getByLabelText('选择要上传的文件').getAttribute('accept')).toBe(PICKER_ACCEPT);
  });

  test('一键归档 needs cloud materials and opens the dossier dialog with them and the overview as summary', async () => {
    await renderTab({ files: [caseFile('起诉状.pdf')] });
    expect(disabled(page('一键归档'))).toBe(true);
    cleanup();
    await renderTab({ files: [caseFile('起诉状.pdf')], records: [cloudRecord('1')] });
    fireEvent.click(page('一键归档'));
    expect(await screen.findByText('材料 · 已选 1 / 1')).toBeTruthy();
    expect(screen.getByRole('checkbox', { name: '材料1' })).toBeTruthy();
    expect(screen.getByText('合并原件')).toBeTruthy();
    await waitFor(() => expect((screen.getByRole('textbox', { name: '办案小结' }) as HTMLTextAreaElement).value).toBe('## 小结'));
  });

  test('in a plain browser a material cannot be downloaded', async () => {
    await renderTab({ records: [cloudRecord('1')] });
    expect(disabled(buttonIn(row('材料1'), '下载'))).toBe(true);
  });

  test('while one file uploads, its row says so and no other upload can start', async () => {
    installFakeShell();
    const { uploader, controller } = await renderTab({ files: [caseFile('a.pdf'), caseFile('b.pdf')] });
    const upload = deferred<{ id: string }>();
    uploader.uploadFile.mockReturnValueOnce(upload.promise);
    fireEvent.click(buttonIn(row('a.pdf'), '上传'));
    await screen.findByRole('button', { name: '上传中…' });
    expect(disabled(buttonIn(row('b.pdf'), '上传'))).toBe(true);
    expect(disabled(page('上传文件'))).toBe(true);
    expect(disabled(page('全部上传（2）'))).toBe(true);
    await act(async () => upload.resolve({ id: 'file-a' }));
    await waitFor(() => expect(within(row('a.pdf')).getByText('本机 + 云端')).toBeTruthy());
    expect(disabled(buttonIn(row('b.pdf'), '上传'))).toBe(false);
    expect(page('全部上传（1）')).toBeTruthy();
    controller.dispose();
  });

  test('uploading all shows its progress on the button', async () => {
    installFakeShell();
    const { uploader, controller } = await renderTab({ files: [caseFile('a.pdf'), caseFile('b.pdf')] });
    const second = deferred<{ id: string }>();
    uploader.uploadFile.mockResolvedValueOnce({ id: 'file-a' }).mockReturnValueOnce(second.promise);
    fireEvent.click(page('全部上传（2）'));
    await screen.findByRole('button', { name: '上传中 1/2' });
    await act(async () => second.resolve({ id: 'file-b' }));
    await waitFor(() => expect(screen.queryByRole('button', { name: /全部上传|上传中 / })).toBeNull());
    controller.dispose();
  });

  test.each([
    ['a linked empty folder', '/案件/甲', '源文件夹为空，或文件已被移动。', false],
    ['no folder', null, '关联本机的案卷文件夹可以在这里浏览、打开、在访达中定位，文件只留在本机；', true],
  ])('the empty state with %s', async (_case, sourcePath, text, offersLink) => {
    await renderTab({ sourcePath });
    expect(screen.getByText('还没有材料')).toBeTruthy();
    expect(screen.getByText(new RegExp(text))).toBeTruthy();
    expect(screen.getByText(/上传的文件会归入案件并自动识别/)).toBeTruthy();
    expect(page('上传文件')).toBeTruthy();
    expect(screen.queryByRole('button', { name: '关联本地文件夹' }) !== null).toBe(offersLink);
  });

  test('a folder that cannot be listed replaces the tab until a retry lists it', async () => {
    const materials = fakeMaterialDeps();
    const setup = fakeCaseDeps({ item: caseItem({ sourcePath: '/案件/甲', localId: 'l-1' }), materials: materials.materials });
    setup.bridge.listCaseFiles.mockRejectedValueOnce('文件夹不存在：/案件/甲').mockResolvedValue([caseFile('a.pdf')]);
    const controller = createCaseController(setup.deps);
    await act(async () => controller.open());
    renderInApp(<Tab controller={controller} />, { toaster: false });
    await screen.findByText('读取源文件夹失败');
    expect(screen.getByText('文件夹不存在：/案件/甲')).toBeTruthy();
    fireEvent.click(page('重试'));
    await screen.findByText('材料 · 1');
    controller.dispose();
  });

  test('a folder of thousands of files renders only the rows in view', async () => {
    const files = Array.from({ length: 4000 }, (_, i) => caseFile(`卷/${String(i).padStart(4, '0')}.pdf`));
    await renderTab({ files, records: [cloudRecord('1')] });
    expect(screen.getByText('材料 · 4001')).toBeTruthy();
    const rendered = screen.getAllByRole('listitem');
    expect(rendered.length).toBeGreaterThan(10);
    expect(rendered.length).toBeLessThan(60);
    expect(rendered[0].getAttribute('aria-label')).toBe('0000.pdf');
  });
});
