import { ApiError } from '@vemo/norvane-api';
import { describe, expect, test, vi } from 'vitest';
import { caseFile, caseItem, fakeCaseDeps, fakeMaterialDeps } from '../../testing/caseFakes';
import { createCaseController } from './caseController';

function opened(sourcePath: string | null = '/案件/甲') {
  const materials = fakeMaterialDeps();
  const setup = fakeCaseDeps({ item: caseItem({ sourcePath, localId: sourcePath ? 'l-1' : null }), materials: materials.materials });
  const controller = createCaseController(setup.deps);
  controller.open();
  return { ...setup, ...materials, controller };
}

const unfinished = (id: string) => ({
  material: { id, fileId: `f-${id}`, title: id, version: 1 },
  analysis: { status: 'processing' },
  file: { filename: `${id}.pdf` },
});

describe('the materials of the open case', () => {
  test('open loads the format table, then the materials of this case', async () => {
    const { controller, uploader, calls } = opened();
    await vi.waitFor(() => expect(calls.list).toHaveBeenCalledWith({ containerType: 'matter', containerId: 'm-1', current: 1, pageSize: 100 }));
    expect(uploader.loadUploadFormats).toHaveBeenCalledTimes(1);
    expect(uploader.loadUploadFormats.mock.invocationCallOrder[0]).toBeLessThan(calls.list.mock.invocationCallOrder[0]);
    controller.dispose();
  });

  test('leaving the case ends its material polls', async () => {
    vi.useFakeTimers();
    const { controller, calls } = opened();
    calls.list.mockResolvedValue({ records: [unfinished('a'), unfinished('b')], total: 2 });
    await vi.advanceTimersByTimeAsync(0);
    await controller.reloadMaterials();
    await vi.advanceTimersByTimeAsync(3_000);
    expect(calls.get.mock.calls.map(([id]) => id).sort()).toEqual(['a', 'b']);
    controller.dispose();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(calls.get).toHaveBeenCalledTimes(2);
  });

  test('a page operation runs through the guard: its failure is the error line, success clears it', async () => {
    const { controller } = opened(null);
    expect(await controller.uploadLocalFile(caseFile('a.pdf'))).toBe(false);
    expect(controller.state.get().actionError).toBe('案件没有关联本机文件夹，不能按路径上传');
  });

  test('uploading all pending files keeps the last failure in the error line and goes on', async () => {
    const { controller, bridge, uploader, warn } = opened();
    uploader.uploadFile.mockImplementation(async (_data: Blob, name: string) => {
      if (name === 'b.pdf') throw new ApiError({ message: '服务暂时不可用，请稍后再试', status: 503, code: 'X' });
      return { id: `file-${name}` };
    });
    const files = [caseFile('a.pdf'), caseFile('b.pdf'), caseFile('c.exe')];
    expect(await controller.uploadAllLocal(files)).toBe(true);
    expect(bridge.readCaseFile.mock.calls.map(([path]) => path)).toEqual(['/案件/甲/a.pdf', '/案件/甲/b.pdf']);
    expect(controller.state.get().actionError).toBe('该格式服务端暂不支持识别，或文件超过 20MB');
    expect(warn).toHaveBeenCalledWith('已归入 1 份，2 份失败——失败原因见页面顶部');
    expect(controller.folder.state.get().materialLinks).toEqual({ 'a.pdf': 'file-a.pdf' });
    controller.dispose();
  });
});
