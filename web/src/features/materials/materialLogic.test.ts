import { describe, expect, test } from 'vitest';
import type { CaseFile } from '../../platform/bridgeRecords';
import { guessCategory, MATERIAL_CATEGORIES } from './categories';
import { failureReason } from './failureReason';
import { agoText, archivedText } from './fileTexts';
import { linksKey, readLinks, removeLinksTo, writeLink } from './materialLinks';
import { materialRow } from '../../testing/builders';
import { materialRowOf } from './materialRows';
import { mergeRows, pendingLocalFiles } from './mergeRows';

const file = (relativePath: string, fields: Partial<CaseFile> = {}): CaseFile => ({
  clientFileId: relativePath,
  name: relativePath.split('/').at(-1) ?? relativePath,
  relativePath,
  mimeType: null,
  sizeBytes: '2048',
  modifiedAt: null,
  ...fields,
});

const material = materialRow;

function memoryStorage(initial: Record<string, string> = {}) {
  const values = new Map(Object.entries(initial));
  return { values, read: (key: string) => values.get(key) ?? null, write: (key: string, value: string | null) => void (value === null ? values.delete(key) : values.set(key, value)) };
}

describe('material rows from the service', () => {
  test('a full record', () => {
    const row = materialRowOf({
      material: { id: 'm1', fileId: 'f1', title: '借条', category: '欠条', categoryOverride: '借条', pinned: true, updatedAt: 'T', version: 3 },
      analysis: { status: 'failed', error: 'OCR timed out', summary: '' },
      file: { filename: 'IMG_1.jpg', contentType: 'image/jpeg' },
    });
    expect(row).toEqual({
      id: 'm1',
      fileId: 'f1',
      title: '借条',
      filename: 'IMG_1.jpg',
      contentType: 'image/jpeg',
      category: '借条',
      analysisStatus: 'failed',
      analysisError: 'OCR timed out',
      summary: null,
      pinned: true,
      updatedAt: 'T',
      version: 3,
    });
  });

  test.each([
    [{ material: { id: 'm', title: '收据' } }, '收据', 'awaiting_ocr'],
    [{ material: { id: 'm', title: '' } }, '未命名材料', 'awaiting_ocr'],
  ])('defaults of a bare record %#', (answer, filename, status) => {
    const row = materialRowOf(answer);
    expect(row.filename).toBe(filename);
    expect(row.analysisStatus).toBe(status);
    expect(row.contentType).toBe('');
    expect(row.pinned).toBe(false);
  });
});

describe('merging folder files and materials', () => {
  const now = 1_800_000_000;

  test('linked files become "both", pinned ones rise stably, unused materials follow as "cloud"', () => {
    const files = [file('a.pdf'), file('b/起诉状.docx'), file('c.pdf'), file('d.jpg')];
    const materials = [material('1', { pinned: true }), material('2', { pinned: true, category: '' }), material('3'), material('4')];
    const links = { 'c.pdf': 'f-1', 'd.jpg': 'f-3' };
    const rows = mergeRows(files, materials, links, now);
    expect(rows.map((row) => [row.key, row.place])).toEqual([
      ['local:c.pdf', 'both'],
      ['local:a.pdf', 'local'],
      ['local:b/起诉状.docx', 'local'],
      ['local:d.jpg', 'both'],
      ['cloud:2', 'cloud'],
      ['cloud:4', 'cloud'],
    ]);
    expect(rows[2].category).toBe('诉讼文书');
    expect(rows[0].category).toBe('借条');
    expect(rows[4]).toMatchObject({ name: '材料2', category: '文档', size: '—', time: '3月5日 归档', local: null });
  });

  test('a link to a material removed elsewhere shows the file as local and pending again', () => {
    const files = [file('a.pdf'), file('b.pdf')];
    const links = { 'a.pdf': 'f-gone', 'b.pdf': 'f-1' };
    const rows = mergeRows(files, [material('1')], links, now);
    expect(rows.map((row) => row.place)).toEqual(['local', 'both']);
    expect(pendingLocalFiles(files, [material('1')], links).map((f) => f.relativePath)).toEqual(['a.pdf']);
    expect(pendingLocalFiles(files, [], {}).length).toBe(2);
  });
});

test.each([
  ['2024民初123号起诉状.pdf', '诉讼文书'],
  ['一审判决书.JPG', '裁判与通知'],
  ['询问笔录', '笔录'],
  ['授权委托书.docx', '委托手续'],
  ['证据目录.xlsx', '证据材料'],
  ['借款协议.pdf', '合同文件'],
  ['SCAN.PDF', '文档'],
  ['流水.CSV', '表格'],
  ['IMG_2041.heic', '图片'],
  ['庭审.m4a', '音视频'],
  ['卷宗.tar.gz', '压缩包'],
  ['备忘', '其他'],
  ['x.exe', '其他'],
])('category guess of %s → %s', (name, category) => {
  expect(guessCategory(name)).toBe(category);
});

test('the 28 categories end with 其他', () => {
  expect(MATERIAL_CATEGORIES).toHaveLength(28);
  expect(MATERIAL_CATEGORIES.at(-1)).toBe('其他');
});

test.each([
  [null, '解析失败'],
  ['', '解析失败'],
  ['图片模糊，无法识别', '图片模糊，无法识别'],
  ['Request timed out after 60s', '解析超时'],
  ['rate limit exceeded', '请求过于频繁，稍后再试'],
  ['Rate-Limit', '请求过于频繁，稍后再试'],
  ['Too Many Requests', '请求过于频繁，稍后再试'],
  ['unsupported mime', '文件格式不支持解析'],
  ['OCR engine crashed', '文字识别失败'],
  ['no text found', '没有识别出文字'],
  ['file too large', '文件过大'],
  ['page limit reached', '文件过大'],
  ['PDF is encrypted', '文件已加密'],
  ['corrupt xref', '文件损坏或无法读取'],
  ['boom', '解析失败'],
])('failure reason of %s → %s', (error, reason) => {
  expect(failureReason(error)).toBe(reason);
});


test.each([
  [null, '时间未知'],
  [1000, '1 分钟前'],
  [1000 + 30, '1 分钟前'],
  [1000 - 600, '10 分钟前'],
  [1000 - 3600, '1 小时前'],
  [1000 - 86_399, '23 小时前'],
  [1000 - 86_400 * 3, '3 天前'],
  [5000, '1 分钟前'],
])('time text of %s at 1000 → %s', (modifiedAt, text) => {
  expect(agoText(modifiedAt, 1000)).toBe(text);
});

test('archived text takes the date part', () => {
  expect(archivedText('2026-12-01T23:30:00+08:00')).toBe('12月1日 归档');
  expect(archivedText('')).toBe('时间未知');
});

describe('material links', () => {
  test.each([
    ['missing', undefined],
    ['not JSON', '{oops'],
    ['an array', '["a"]'],
    ['a number', '7'],
    ['null', 'null'],
  ])('%s reads as empty', (_case, stored) => {
    const storage = memoryStorage(stored === undefined ? {} : { [linksKey('m-1')]: stored });
    expect(readLinks(storage, 'm-1')).toEqual({});
  });

  test('writing merges into what is stored; removing drops every path of the file', () => {
    const storage = memoryStorage({ [linksKey('m-1')]: JSON.stringify({ 'a.pdf': 'f-1', bad: 3 }), [linksKey('m-2')]: '{"x":"f-9"}' });
    writeLink(storage, 'm-1', 'b.pdf', 'f-1');
    expect(writeLink(storage, 'm-1', 'c.pdf', 'f-2')).toEqual({ 'a.pdf': 'f-1', 'b.pdf': 'f-1', 'c.pdf': 'f-2' });
    expect(removeLinksTo(storage, 'm-1', 'f-1')).toEqual({ 'c.pdf': 'f-2' });
    expect(JSON.parse(storage.values.get(linksKey('m-1')) ?? '')).toEqual({ 'c.pdf': 'f-2' });
    expect(readLinks(storage, 'm-2')).toEqual({ x: 'f-9' });
  });
});
