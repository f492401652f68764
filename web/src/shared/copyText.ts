import { toast } from './toast';

export const COPY_FAILED = '复制失败，请手动选择文本复制';

/** Copies the text and confirms it with `done`; a refused clipboard says how to copy by hand. */
export async function copyText(text: string, done: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
    toast.success(done);
  } catch {
    toast.error(COPY_FAILED);
  }
}
