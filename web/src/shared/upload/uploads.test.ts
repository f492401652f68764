import { describe, expect, test, vi } from 'vitest';
import type { CloudFile } from '@vemo/norvane-api';
import { installFakeShell } from '../../testing/fakeShell';
import { createFormatTable, UPLOAD_REFUSED, type FileCalls } from './formatTable';
import { STORE_UNREADABLE, storeMessage } from './objectStorePost';
import { createUploader, OCR_CANCELLED, OCR_FAILED, OCR_TIMED_OUT, SEGMENT_TOO_LARGE } from './uploads';

const STORE = 'http://127.0.0.1:18081/upload';
const FIELDS = { key: 'objects/f-1', policy: 'p', signature: 's' };

function fakeFiles(overrides: Partial<FileCalls> = {}) {
  const files = {
    formats: vi.fn(async () => ({
      formats: [
        { extensions: ['pdf'], contentType: 'application/pdf', extraction: 'text' },
        { extensions: ['TIF', 'tiff'], contentType: 'image/tiff', extraction: 'ocr' },
        { extensions: ['doc'], contentType: 'application/msword', extraction: 'unsupported' },
      ],
    })),
    uploadCredential: vi.fn(async () => ({ upload: { host: STORE, fields: FIELDS }, file: { id: 'f-1' } })),
    confirm: vi.fn(async (id: string): Promise<CloudFile> => ({ id, ocrStatus: 'none' })),
    get: vi.fn(async (id: string): Promise<CloudFile> => ({ id, ocrStatus: 'completed', extractedText: '借条' })),
    ocr: vi.fn(async (id: string): Promise<CloudFile> => ({ id, ocrStatus: 'queued' })),
    downloadUrl: vi.fn(),
    ...overrides,
  };
  return files as unknown as FileCalls & { [K in keyof FileCalls]: ReturnType<typeof vi.fn> };
}

/** The page's fetch answering every post to the store; the sent form is kept. */
function stubStore(answer: () => Response | Promise<Response>) {
  const posted: FormData[] = [];
  const fetch = vi.fn(async (_url: RequestInfo | URL, init?: RequestInit) => {
    posted.push(init?.body as FormData);
    return answer();
  });
  vi.stubGlobal('fetch', fetch);
  return { posted, fetch };
}

const png = (size = 8, type = '') => new File([new Uint8Array(size)], 'x.png', { type });

describe('the pre-check and the format table', () => {
  test.each([
    ['a.pdf', 20_971_520, null],
    ['a.pdf', 20_971_521, UPLOAD_REFUSED],
    ['a.pdf', 0, UPLOAD_REFUSED],
    ['a.pdf', -1, UPLOAD_REFUSED],
    ['a.pdf', Number.NaN, UPLOAD_REFUSED],
    ['扫描.JPG', 10, null],
    ['合同', 10, UPLOAD_REFUSED],
    ['scan.tiff', 10, UPLOAD_REFUSED],
  ])('before the service answers: %s of %d bytes → %s', (name, size, expected) => {
    expect(createFormatTable().checkUpload(name, size)).toBe(expected);
  });

  test('the loaded table replaces the fallback: tiff by the service, unsupported formats and jpg are out', async () => {
    const table = createFormatTable();
    await table.load(fakeFiles());
    expect(table.contentTypeFor('scan.TIFF')).toBe('image/tiff');
    expect(table.contentTypeFor('scan.tif')).toBe('image/tiff');
    expect(table.checkUpload('scan.TIFF', 10)).toBeNull();
    expect(table.contentTypeFor('old.doc')).toBeNull();
    expect(table.contentTypeFor('photo.jpg')).toBeNull();
    expect(table.checkUpload('合同', 10)).toBe(UPLOAD_REFUSED);
  });

  test('concurrent loads share one request; a failed load is forgotten and the fallback stays', async () => {
    const table = createFormatTable();
    const files = fakeFiles({ formats: vi.fn().mockRejectedValueOnce(new Error('down')) });
    await table.load(files);
    expect(table.contentTypeFor('a.png')).toBe('image/png');
    files.formats.mockResolvedValue({ formats: [{ extensions: ['txt'], contentType: 'text/plain', extraction: 'text' }] });
    await Promise.all([table.load(files), table.load(files)]);
    await table.load(files);
    expect(files.formats).toHaveBeenCalledTimes(2);
    expect(table.contentTypeFor('a.txt')).toBe('text/plain');
  });
});

describe('uploadFile', () => {
  test('asks a credential, posts the fields in order with "file" last, relabelled, and confirms', async () => {
    const files = fakeFiles();
    const { posted, fetch } = stubStore(() => new Response(null, { status: 204 }));
    const record = await createUploader(files, createFormatTable()).uploadFile(png(8), '起诉状.png');
    expect(files.uploadCredential).toHaveBeenCalledWith({ filename: '起诉状.png', contentType: 'image/png', size: 8 });
    expect(fetch.mock.calls[0][0]).toBe(STORE);
    expect(fetch.mock.calls[0][1]).toEqual({ method: 'POST', body: posted[0] });
    expect([...posted[0].keys()]).toEqual(['key', 'policy', 'signature', 'file']);
    const sent = posted[0].get('file') as File;
    expect(sent.type).toBe('image/png');
    expect(sent.name).toBe('起诉状.png');
    expect(sent.size).toBe(8);
    expect(files.confirm).toHaveBeenCalledWith('f-1');
    expect(record).toEqual({ id: 'f-1', ocrStatus: 'none' });
  });

  test('a refused file reaches neither the service nor the store', async () => {
    const files = fakeFiles();
    const { fetch } = stubStore(() => new Response(null));
    await expect(createUploader(files, createFormatTable()).uploadFile(png(0), 'x.png')).rejects.toThrow(UPLOAD_REFUSED);
    await expect(createUploader(files, createFormatTable()).uploadFile(png(4), '合同')).rejects.toThrow(UPLOAD_REFUSED);
    expect(files.uploadCredential).not.toHaveBeenCalled();
    expect(fetch).not.toHaveBeenCalled();
  });

  test.each([
    [
      'a Message element',
      '<?xml version="1.0"?><Error><Code>AccessDenied</Code><Message>Request has expired</Message></Error>',
      '文件上传失败（OSS 403：Request has expired）',
    ],
    ['no body', '', '文件上传失败（OSS 403）'],
    ['an empty Message', '<Error><Message></Message></Error>', '文件上传失败（OSS 403）'],
  ])('a store answer 403 with %s fails without confirming', async (_case, body, expected) => {
    const files = fakeFiles();
    stubStore(() => new Response(body, { status: 403 }));
    await expect(createUploader(files, createFormatTable()).uploadFile(png(), 'x.png')).rejects.toThrow(expected);
    expect(files.confirm).not.toHaveBeenCalled();
  });

  test('in a plain browser an unreadable store answer is confirmed all the same', async () => {
    const files = fakeFiles();
    stubStore(() => Promise.reject(new TypeError('Failed to fetch')));
    await expect(createUploader(files, createFormatTable()).uploadFile(png(), 'x.png')).resolves.toEqual({ id: 'f-1', ocrStatus: 'none' });

    files.confirm.mockRejectedValue(new Error('409'));
    await expect(createUploader(files, createFormatTable()).uploadFile(png(), 'x.png')).rejects.toThrow(STORE_UNREADABLE);
  });

  test('inside the shell a failed post names the shell error and confirms nothing', async () => {
    const shell = installFakeShell();
    shell.handle('http.fetch', () => {
      throw '无法连接到对象存储';
    });
    const files = fakeFiles();
    await expect(createUploader(files, createFormatTable()).uploadFile(png(), 'x.png')).rejects.toThrow('文件上传失败：无法连接到对象存储');
    expect(files.confirm).not.toHaveBeenCalled();
  });
});

describe('uploadRecordingSegment', () => {
  test('posts under the given type without confirming and answers the file id', async () => {
    const files = fakeFiles();
    const { posted } = stubStore(() => new Response(null, { status: 200 }));
    const segment = new Blob([new Uint8Array(5)]);
    await expect(createUploader(files, createFormatTable()).uploadRecordingSegment(segment, 'seg-1.m4a', 'audio/mp4')).resolves.toBe('f-1');
    expect((posted[0].get('file') as File).type).toBe('audio/mp4');
    expect(files.confirm).not.toHaveBeenCalled();
  });

  test.each([0, 20_971_521])('a segment of %d bytes is refused', async (size) => {
    const files = fakeFiles();
    const segment = { size, type: 'audio/mp4' } as Blob;
    await expect(createUploader(files, createFormatTable()).uploadRecordingSegment(segment, 's.m4a', 'audio/mp4')).rejects.toThrow(
      SEGMENT_TOO_LARGE,
    );
    expect(files.uploadCredential).not.toHaveBeenCalled();
  });
});

describe('waitForOcr', () => {
  test('a file already recognised is not sent again', async () => {
    const files = fakeFiles();
    const record = await createUploader(files, createFormatTable()).waitForOcr('f-1');
    expect(files.ocr).not.toHaveBeenCalled();
    expect(record.extractedText).toBe('借条');
  });

  test('starts recognition, polls every 2 s and hands each record to the callback', async () => {
    vi.useFakeTimers();
    const files = fakeFiles({
      get: vi
        .fn()
        .mockResolvedValueOnce({ id: 'f-1', ocrStatus: 'none' })
        .mockResolvedValueOnce({ id: 'f-1', ocrStatus: 'running' })
        .mockResolvedValueOnce({ id: 'f-1', ocrStatus: 'completed', extractedText: '欠条' }),
    });
    const seen: string[] = [];
    const waiting = createUploader(files, createFormatTable()).waitForOcr('f-1', { onStatus: (r) => seen.push(String(r.ocrStatus)) });
    await vi.advanceTimersByTimeAsync(1_999);
    expect(files.get).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(2_001);
    await expect(waiting).resolves.toMatchObject({ extractedText: '欠条' });
    expect(files.ocr).toHaveBeenCalledTimes(1);
    expect(seen).toEqual(['running', 'completed']);
  });

  test('gives up 180 s after the recognition started', async () => {
    vi.useFakeTimers();
    const files = fakeFiles({ get: vi.fn(async (id: string) => ({ id, ocrStatus: 'running' })) });
    const waiting = createUploader(files, createFormatTable()).waitForOcr('f-1');
    const outcome = expect(waiting).rejects.toThrow(OCR_TIMED_OUT);
    await vi.advanceTimersByTimeAsync(178_000);
    expect(files.get.mock.calls.length).toBeLessThan(91);
    await vi.advanceTimersByTimeAsync(4_000);
    await outcome;
    expect(files.get).toHaveBeenCalledTimes(91);
  });

  test('an abort ends the wait at once with the cancel text', async () => {
    vi.useFakeTimers();
    const files = fakeFiles({ get: vi.fn(async (id: string) => ({ id, ocrStatus: 'running' })) });
    const abort = new AbortController();
    const waiting = createUploader(files, createFormatTable()).waitForOcr('f-1', { signal: abort.signal });
    const outcome = expect(waiting).rejects.toThrow(OCR_CANCELLED);
    await vi.advanceTimersByTimeAsync(500);
    abort.abort();
    await outcome;
    expect(files.get).toHaveBeenCalledTimes(1);
  });

  test.each([
    ['the service error', '图片过于模糊', '图片过于模糊'],
    ['no error text', '', OCR_FAILED],
  ])('a failed recognition with %s', async (_case, ocrError, expected) => {
    const failed = async (id: string) => ({ id, ocrStatus: 'failed', ocrError });
    const files = fakeFiles({ get: vi.fn(failed), ocr: vi.fn(failed) });
    await expect(createUploader(files, createFormatTable()).waitForOcr('f-1')).rejects.toThrow(new Error(expected));
  });
});

test('uploadAndRecognize reports its phases and answers the text, empty when none', async () => {
  const files = fakeFiles({ get: vi.fn(async (id: string) => ({ id, ocrStatus: 'completed' })) });
  stubStore(() => new Response(null, { status: 200 }));
  const phases: string[] = [];
  const result = await createUploader(files, createFormatTable()).uploadAndRecognize(png(), 'x.png', (phase) => phases.push(phase));
  expect(phases).toEqual(['upload', 'ocr']);
  expect(result).toEqual({ fileId: 'f-1', text: '', record: { id: 'f-1', ocrStatus: 'completed' } });
});

test('the Message element is the first one, up to its own end', () => {
  expect(storeMessage('<Message>a</Message><Message>b</Message>')).toBe('a');
  expect(storeMessage('<Message>unterminated')).toBe('');
});
