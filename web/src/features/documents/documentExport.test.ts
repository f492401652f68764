import { describe, expect, test, vi } from 'vitest';
import { ApiError } from '@vemo/norvane-api';
import { copyMarkdown, exportDocument, exportFileName } from './documentExport';

describe('export names', () => {
  test.each([
    ['a/b', 'Word', 'a_b.docx'],
    ['a\\b/c', 'PDF', 'a_b_c.pdf'],
    ['   ', 'PDF', '维墨文书.pdf'],
    ['', 'Word', '维墨文书.docx'],
    ['  民事起诉状 ', 'Word', '民事起诉状.docx'],
  ] as const)('%j as %s saves as %s', (title, kind, name) => {
    expect(exportFileName(title, kind)).toBe(name);
  });

  test('the Markdown is built into the kind asked for and saved under its name', async () => {
    const build = vi.fn(async () => new Blob(['x']));
    const save = vi.fn(async (name: string) => `/home/u/Downloads/${name}`);
    const result = await exportDocument({ markdown: async () => '# 起诉状', build, save }, 'PDF', '起诉状/草');
    expect(build).toHaveBeenCalledWith('PDF', '# 起诉状', '起诉状/草');
    expect(result).toEqual({ savedPath: '/home/u/Downloads/起诉状_草.pdf', fileName: '起诉状_草.pdf' });
  });
});

describe('copying the Markdown', () => {
  test.each([
    ['the Markdown', async () => '# 标题', async () => undefined, '# 标题', { tone: 'success', text: '已复制 Markdown 全文' }],
    ['the plain text when rendering fails', async () => Promise.reject(new Error('x')), async () => undefined, '纯文本', { tone: 'warn', text: '服务端渲染失败，已复制纯文本' }],
    [
      'the mapped error of a failure the service explains',
      async () => Promise.reject(new ApiError({ status: 422, code: 'X', message: '文书没有可导出的内容' })),
      async () => undefined,
      '纯文本',
      { tone: 'warn', text: '文书没有可导出的内容' },
    ],
    ['a refused clipboard', async () => '# 标题', async () => Promise.reject(new Error('denied')), '# 标题', { tone: 'error', text: '复制失败，请手动选择文本复制' }],
  ])('copies %s', async (_name, markdown, write, copied, outcome) => {
    const writer = vi.fn(write);
    expect(await copyMarkdown({ markdown, plainText: () => '纯文本', write: writer })).toEqual(outcome);
    expect(writer).toHaveBeenCalledWith(copied);
  });
});
