import { expect, test, vi } from 'vitest';
import { IDBFactory } from 'fake-indexeddb';
import type { CloudApi } from '@vemo/norvane-api';
import { createChunkStore } from './chunkStore';
import { createRecordingServices } from './recordingServices';

test('discarding a pending recording deletes it in the cloud and its chunks here; a refused deletion keeps the chunks', async () => {
  vi.stubGlobal('indexedDB', new IDBFactory());
  const discard = vi.fn(async (_id: string) => {});
  const api = { main: { files: {}, intakeRecordings: { discard } } } as unknown as CloudApi;
  const services = createRecordingServices({ api, session: { subscribe: () => () => {} } });
  const chunks = createChunkStore();
  await chunks.put('gone', 1, 1, new Blob(['a']));
  await chunks.put('kept', 1, 1, new Blob(['b']));
  await services.discardRecording('gone');
  expect(discard).toHaveBeenCalledWith('gone');
  expect(await chunks.recordingIds()).toEqual(['kept']);
  discard.mockRejectedValueOnce(new Error('网络连接失败'));
  await expect(services.discardRecording('kept')).rejects.toThrow('网络连接失败');
  expect(await chunks.recordingIds()).toEqual(['kept']);
});
