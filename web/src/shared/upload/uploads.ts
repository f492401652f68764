import type { CloudFile } from '@vemo/norvane-api';
import { pageFormatTable, MAX_UPLOAD_BYTES, UPLOAD_REFUSED, type FileCalls, type FormatTable } from './formatTable';
import { postToObjectStore, StoreAnswerUnreadable } from './objectStorePost';

export const SEGMENT_TOO_LARGE = '录音段超过 20MB，请缩短切段周期';
export const OCR_CANCELLED = '已取消识别';
export const OCR_TIMED_OUT = '识别超时，请稍后重试';
export const OCR_FAILED = '文字识别失败，可重试';
export const OCR_POLL_MS = 2_000;
export const OCR_LIMIT_MS = 180_000;

export type UploadPhase = 'upload' | 'ocr';

export interface RecognizedUpload {
  fileId: string;
  text: string;
  record: CloudFile;
}

export interface OcrWaitOptions {
  signal?: AbortSignal;
  onStatus?: (record: CloudFile) => void;
}

const relabel = (data: Blob, contentType: string): Blob => (data.type === contentType ? data : new Blob([data], { type: contentType }));

const isFinal = (status: string | undefined) => status === 'completed' || status === 'failed';

// Ends after `ms`, or at once when the signal aborts.
function pause(ms: number, signal: AbortSignal | undefined): Promise<void> {
  return new Promise((resolve) => {
    const done = () => {
      clearTimeout(timer);
      signal?.removeEventListener('abort', done);
      resolve();
    };
    const timer = setTimeout(done, ms);
    signal?.addEventListener('abort', done, { once: true });
  });
}

/**
 * Upload and text recognition against one cloud client: credential, form post to the object store, confirm;
 * then recognition, polled. The format table is the page's unless a test gives its own.
 */
export function createUploader(files: FileCalls, formats: FormatTable = pageFormatTable()) {
  async function uploadFile(data: Blob, fileName: string): Promise<CloudFile> {
    const refusal = formats.checkUpload(fileName, data.size);
    if (refusal) throw new Error(refusal);
    const contentType = formats.contentTypeFor(fileName);
    if (contentType === null) throw new Error(UPLOAD_REFUSED);
    const credential = await files.uploadCredential({ filename: fileName, contentType, size: data.size });
    try {
      await postToObjectStore(credential.upload, relabel(data, contentType), fileName);
    } catch (error) {
      if (!(error instanceof StoreAnswerUnreadable)) throw error;
      // The browser cannot read the store's answer; the confirmation tells whether the file arrived.
      try {
        return await files.confirm(credential.file.id);
      } catch {
        throw error;
      }
    }
    return files.confirm(credential.file.id);
  }

  async function uploadRecordingSegment(data: Blob, fileName: string, contentType: string): Promise<string> {
    if (!(data.size > 0) || data.size > MAX_UPLOAD_BYTES) throw new Error(SEGMENT_TOO_LARGE);
    const credential = await files.uploadCredential({ filename: fileName, contentType, size: data.size });
    await postToObjectStore(credential.upload, relabel(data, contentType), fileName);
    return credential.file.id;
  }

  async function waitForOcr(fileId: string, { signal, onStatus }: OcrWaitOptions = {}): Promise<CloudFile> {
    let record = await files.get(fileId);
    if (record.ocrStatus !== 'completed') record = await files.ocr(fileId);
    const deadline = Date.now() + OCR_LIMIT_MS;
    while (!isFinal(record.ocrStatus)) {
      if (signal?.aborted) throw new Error(OCR_CANCELLED);
      if (Date.now() >= deadline) throw new Error(OCR_TIMED_OUT);
      await pause(OCR_POLL_MS, signal);
      if (signal?.aborted) throw new Error(OCR_CANCELLED);
      record = await files.get(fileId);
      onStatus?.(record);
    }
    if (record.ocrStatus === 'failed') throw new Error(record.ocrError || OCR_FAILED);
    return record;
  }

  async function uploadAndRecognize(data: Blob, fileName: string, onPhase?: (phase: UploadPhase) => void): Promise<RecognizedUpload> {
    onPhase?.('upload');
    const confirmed = await uploadFile(data, fileName);
    onPhase?.('ocr');
    const record = await waitForOcr(confirmed.id);
    return { fileId: confirmed.id, text: record.extractedText ?? '', record };
  }

  return {
    loadUploadFormats: () => formats.load(files),
    contentTypeFor: (name: string) => formats.contentTypeFor(name),
    checkUpload: (name: string, size: number) => formats.checkUpload(name, size),
    uploadFile,
    uploadRecordingSegment,
    waitForOcr,
    uploadAndRecognize,
  };
}

export type Uploader = ReturnType<typeof createUploader>;
