import type { UploadCredential } from '@vemo/norvane-api';
import { platformFetch } from '../../cloud/platformFetch';
import { isDesktopShell } from '../../platform/shell';

export const STORE_UNREADABLE = '文件上传失败：浏览器读不到对象存储的响应（bucket 未配 CORS）。请在桌面壳里上传。';

/** A plain browser got no readable answer from the object store: the upload may still have arrived. */
export class StoreAnswerUnreadable extends Error {
  constructor() {
    super(STORE_UNREADABLE);
    this.name = 'StoreAnswerUnreadable';
  }
}

function reasonText(reason: unknown): string {
  return reason instanceof Error ? reason.message : String(reason);
}

/** The text of the first <Message> element of an object-store error body, or "". */
export function storeMessage(body: string): string {
  const start = body.indexOf('<Message>');
  if (start < 0) return '';
  const from = start + '<Message>'.length;
  const end = body.indexOf('</Message>', from);
  return end < 0 ? '' : body.slice(from, end);
}

/**
 * Posts the file to the object store as the credential's form: its fields in their order, "file" last. No extra
 * headers and no timer; the multipart boundary is the web view's.
 */
export async function postToObjectStore(upload: UploadCredential['upload'], data: Blob, fileName: string): Promise<void> {
  const form = new FormData();
  for (const [name, value] of Object.entries(upload.fields ?? {})) form.append(name, value);
  // A File carries its name itself, so that every form encoder sends it.
  form.append('file', new File([data], fileName, { type: data.type }), fileName);

  let answer: Response;
  try {
    answer = await platformFetch(upload.host, { method: 'POST', body: form });
  } catch (reason) {
    if (!isDesktopShell()) throw new StoreAnswerUnreadable();
    throw new Error(`文件上传失败：${reasonText(reason)}`);
  }
  if (answer.status >= 200 && answer.status <= 299) return;
  const body = await answer.text().catch(() => '');
  const message = storeMessage(body);
  throw new Error(message ? `文件上传失败（OSS ${answer.status}：${message}）` : `文件上传失败（OSS ${answer.status}）`);
}
