import type { DocumentSection } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';

export type ExportKind = 'Word' | 'PDF';

export const MARKDOWN_COPIED = '已复制 Markdown 全文';
export const MARKDOWN_FALLBACK = '服务端渲染失败，已复制纯文本';
export const COPY_FAILED = '复制失败，请手动选择文本复制';

const EXTENSIONS: Record<ExportKind, string> = { Word: '.docx', PDF: '.pdf' };

/** The saved file's name: the title with path separators made underscores, or 维墨文书 when nothing is left. */
export function exportFileName(title: string, kind: ExportKind): string {
  const base = title.replace(/[/\\]/g, '_').trim() || '维墨文书';
  return `${base}${EXTENSIONS[kind]}`;
}

export interface ExportDeps {
  markdown: () => Promise<string>;
  build: (kind: ExportKind, markdown: string, title: string) => Promise<Blob>;
  save: (fileName: string, content: Blob) => Promise<string>;
}

/** Gets the Markdown, builds the file and saves it into Downloads; the saved path and the name. */
export async function exportDocument(deps: ExportDeps, kind: ExportKind, title: string): Promise<{ savedPath: string; fileName: string }> {
  const markdown = await deps.markdown();
  const content = await deps.build(kind, markdown, title);
  const fileName = exportFileName(title, kind);
  return { savedPath: await deps.save(fileName, content), fileName };
}

export const exportFailed = (error: unknown, kind: ExportKind) => userMessage(error, `导出 ${kind} 失败`);

export interface CopyDeps {
  markdown: () => Promise<string>;
  plainText: () => string;
  write: (text: string) => Promise<void>;
}

export type CopyOutcome = { tone: 'success' | 'warn' | 'error'; text: string };

/** The Markdown onto the clipboard, or the sections' plain text (with a warning) when the service cannot render it. */
export async function copyMarkdown(deps: CopyDeps): Promise<CopyOutcome> {
  let text: string;
  let outcome: CopyOutcome = { tone: 'success', text: MARKDOWN_COPIED };
  try {
    text = await deps.markdown();
  } catch (error) {
    text = deps.plainText();
    outcome = { tone: 'warn', text: userMessage(error, MARKDOWN_FALLBACK) };
  }
  try {
    await deps.write(text);
  } catch {
    return { tone: 'error', text: COPY_FAILED };
  }
  return outcome;
}

export const hasSections = (sections: readonly DocumentSection[] | undefined): boolean => (sections?.length ?? 0) > 0;
